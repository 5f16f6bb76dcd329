// The BIOS stand-in: the timer tick, the keyboard handler's shift flags and
// translation into the type-ahead buffer, and the INT 16h and 10h services.
#include "machine_fixture.h"

using namespace machine_test;

namespace {

// Feeds key events to the emulated BIOS on virtual time and checks what a program would see in
// registers and in low memory. Presses fill a buffer that INT 16h reads back: function 01h peeks,
// with the zero flag set when nothing waits, 00h takes the key out and 02h returns the shift
// flags. A key is reported with its scan code in the high byte and its character in the low one.
// Each test starts from a reset machine.
struct Bios : ::testing::Test {
  void SetUp() override { pc::machine_reset(); }

  // Press the keys in order, then release them in reverse.
  void chord(std::initializer_list<const char*> keys) {
    // Modifiers must come first in the list, since a key is translated with the flags in force
    // when it goes down.
    for (const char* k : keys) key(k, true);
    idle(10 * ms);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) key(*it, false);
    idle(10 * ms);
  }
  void tap(const char* k) { chord({k}); }
  uint16_t int16(uint16_t ax, bool* zf = nullptr) {
    pc::regs r;
    r.ax = ax;
    pc::int86(0x16, r);
    if (zf) *zf = r.zf;
    return r.ax;
  }
  bool empty() {
    bool zf;
    int16(0x0100, &zf);
    return zf;
  }
};

TEST_F(Bios, TickCountAdvancesAt18Point2Hertz) {
  EXPECT_EQ(ticks(), 0u);
  idle(1000 * ms);
  EXPECT_EQ(ticks(), 18u);
  idle(9000 * ms);
  EXPECT_EQ(ticks(), 182u);  // 10 s at 18.2065 Hz
  // The time is absolute, so the ten seconds already spent count towards the hour: 3600 s x
  // 18.2065 Hz gives 65543 whole ticks.
  pc::run_until(3600'000 * ms);
  EXPECT_EQ(ticks(), 65543u);  // an hour, without drift
}

TEST_F(Bios, TickCountWrapsAtMidnight) {
  uint8_t* m = pc::conventional_memory();
  // The last count of the day, stored low byte first as AF 00 18 00. A tick lasts about 55 ms, so
  // the wait of 60 ms brings exactly one, which wraps the count to 0 and sets the midnight flag at
  // 0x470.
  uint32_t last = 0x1800AF;
  for (int i = 0; i < 4; i++) m[0x46C + i] = uint8_t(last >> 8 * i);
  idle(60 * ms);
  EXPECT_EQ(ticks(), 0u);
  EXPECT_EQ(m[0x470], 1);
}

TEST_F(Bios, TranslatesKeysAsFunction00hReportsThem) {
  struct {
    std::vector<const char*> keys;
    uint16_t ax;
  } cases[] = {
      {{"A"}, 0x1E61},
      {{"LShift", "A"}, 0x1E41},
      {{"RShift", "Z"}, 0x2C5A},
      {{"LCtrl", "A"}, 0x1E01},
      {{"Alt", "A"}, 0x1E00},
      {{"RAlt", "X"}, 0x2D00},
      {{"1"}, 0x0231},
      {{"LShift", "1"}, 0x0221},
      {{"Alt", "1"}, 0x7800},
      {{"Minus"}, 0x0C2D},
      {{"LShift", "Equals"}, 0x0D2B},
      {{"Enter"}, 0x1C0D},
      {{"GreyEnter"}, 0x1C0D},
      {{"LCtrl", "Enter"}, 0x1C0A},
      {{"Esc"}, 0x011B},
      {{"Backspace"}, 0x0E08},
      {{"Tab"}, 0x0F09},
      {{"LShift", "Tab"}, 0x0F00},
      {{"Space"}, 0x3920},
      {{"F1"}, 0x3B00},
      {{"F10"}, 0x4400},
      {{"LShift", "F1"}, 0x5400},
      {{"LCtrl", "F1"}, 0x5E00},
      {{"Alt", "F4"}, 0x6B00},
      {{"Up"}, 0x4800},
      {{"GreyUp"}, 0x4800},
      {{"Del"}, 0x5300},
      {{"GreyPgDn"}, 0x5100},
      {{"LShift", "Home"}, 0x4737},
      {{"LShift", "GreyHome"}, 0x4700},
  };
  for (auto& c : cases) {
    // Keeps the flags and any unread key of one case out of the next.
    pc::machine_reset();
    for (const char* k : c.keys) key(k, true);
    idle(10 * ms);
    for (auto it = c.keys.rbegin(); it != c.keys.rend(); ++it) key(*it, false);
    idle(10 * ms);
    std::string name;
    for (const char* k : c.keys) name += std::string(k) + " ";
    ASSERT_FALSE(empty()) << name;
    EXPECT_EQ(int16(0x0000), c.ax) << name;
    EXPECT_TRUE(empty()) << name;  // exactly one key stored
  }
}

TEST_F(Bios, LockKeysToggleOncePerPress) {
  tap("0x3A");  // Caps Lock
  tap("A");
  chord({"LShift", "A"});
  EXPECT_EQ(int16(0x0000), 0x1E41);
  EXPECT_EQ(int16(0x0000), 0x1E61);  // Shift undoes Caps Lock for letters
  chord({"LShift", "1"});
  EXPECT_EQ(int16(0x0000), 0x0221);  // but not for other keys
  key("0x45", true);                 // Num Lock, held long enough to repeat
  idle(1200 * ms);
  key("0x45", false);
  idle(10 * ms);
  tap("Up");
  tap("GreyUp");
  EXPECT_EQ(int16(0x0000), 0x4838);
  EXPECT_EQ(int16(0x0000), 0x4800);  // the grey twin never gives a digit
  // Both locks are still on: 0x40 for Caps Lock plus 0x20 for Num Lock.
  EXPECT_EQ(int16(0x0200) & 0xFF, 0x60);
}

TEST_F(Bios, ShiftFlagsAndModifiersAloneStoreNothing) {
  struct {
    const char* key;
    uint8_t bit;
  } cases[] = {{"RShift", 0x01}, {"LShift", 0x02}, {"LCtrl", 0x04},
               {"RCtrl", 0x04},  {"Alt", 0x08},    {"RAlt", 0x08}};
  for (auto& c : cases) {
    key(c.key, true);
    idle(10 * ms);
    EXPECT_EQ(int16(0x0200) & 0xFF, c.bit) << c.key;
    key(c.key, false);
    idle(10 * ms);
    EXPECT_EQ(int16(0x0200) & 0xFF, 0) << c.key;
    EXPECT_TRUE(empty()) << c.key;
  }
  // Ctrl stays down while the other Ctrl key is still held.
  key("LCtrl", true);
  key("RCtrl", true);
  key("RCtrl", false);
  idle(10 * ms);
  EXPECT_EQ(int16(0x0200) & 0xFF, 0x04);
}

TEST_F(Bios, PeekLeavesTheKeyAndAFullBufferDropsKeys) {
  bool zf = false;
  int16(0x0100, &zf);
  EXPECT_TRUE(zf);
  tap("B");
  EXPECT_EQ(int16(0x0100, &zf), 0x3062);
  EXPECT_FALSE(zf);
  EXPECT_EQ(int16(0x0100, &zf), 0x3062);
  const char* keys[] = {"C", "D", "E", "F", "G", "H", "I", "J",
                        "K", "L", "M", "N", "O", "P", "Q", "R"};
  // With B already waiting, C to R bring the total to 17. The ring has 16 words and keeps one free
  // to tell full from empty, so B to P fit.
  for (const char* k : keys) tap(k);  // 17 keys into 15 free places
  std::vector<uint16_t> got;
  while (!empty()) got.push_back(int16(0x0000));
  ASSERT_EQ(got.size(), 15u);
  EXPECT_EQ(got.front(), 0x3062);
  EXPECT_EQ(got.back(), 0x1970);  // P; Q and R were dropped
}

TEST_F(Bios, Function00hWaitsForAKey) {
  // Must be scheduled before the call, which blocks until a key arrives while virtual time runs
  // on.
  pc::schedule(pc::now() + 300 * ms, [] { pc::key_event(0x1F, false, true); });
  EXPECT_EQ(int16(0x0000), 0x1F73);
  EXPECT_GE(pc::now(), 300 * ms);
}

TEST_F(Bios, VideoServices) {
  pc::regs r;
  r.ax = 0x0013;
  pc::int86(0x10, r);
  pc::outportb(0x3C8, 7);
  for (uint8_t v : {11, 22, 33}) pc::outportb(0x3C9, v);
  // Cleared so that leftover register values cannot satisfy the checks below. Function 1015h
  // returns red in DH, green in CH and blue in CL.
  r = {};
  r.ax = 0x1015;
  r.bx = 7;
  pc::int86(0x10, r);
  EXPECT_EQ(r.dx >> 8, 11);
  EXPECT_EQ(r.cx >> 8, 22);
  EXPECT_EQ(r.cx & 0xFF, 33);
  r = {};
  r.ax = 0x0F00;
  pc::int86(0x10, r);
  EXPECT_EQ(r.ax & 0xFF, 0x13);
}

}  // namespace

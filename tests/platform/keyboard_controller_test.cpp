// The keyboard controller: set-1 bytes with E0 prefixes, one per interrupt,
// typematic repeat, the status port, and the key names of the scripts.
#include <tuple>

#include "machine_fixture.h"

using namespace machine_test;

namespace {

// Each test starts on a reset machine whose vector 9 handler reads port 60h and appends the byte
// to the list behind sent(). Tests inject key events, let emulated time pass with idle(), then
// compare that list or, with a handler of their own, read the ports directly.
struct KeyboardController : ::testing::Test {
  // The list behind sent() is static and outlives a machine reset, so it is cleared here. A test
  // may call this again to replace the configuration SetUp chose.
  void start(bool typematic = true) {
    pc::machine_config cfg;
    cfg.typematic = typematic;
    pc::machine_reset(cfg);
    sent().clear();
    pc::set_vector(9, record_isr);
  }
  void SetUp() override { start(); }
};

TEST_F(KeyboardController, MakeBreakAndPrefixBytes) {
  struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"Up", {0x48, 0xC8}},
      {"GreyUp", {0xE0, 0x48, 0xE0, 0xC8}},
      {"RAlt", {0xE0, 0x38, 0xE0, 0xB8}},
      {"A", {0x1E, 0x9E}},
      {"Enter", {0x1C, 0x9C}},
      {"GreyEnter", {0xE0, 0x1C, 0xE0, 0x9C}},
  };
  for (auto& c : cases) {
    sent().clear();
    key(c.name, true);
    key(c.name, false);
    // Both events are injected at the same moment, so up to four bytes wait to go out one by one;
    // 20 ms leaves room for all of them.
    idle(20 * ms);
    EXPECT_EQ(sent(), c.bytes) << c.name;
  }
}

TEST_F(KeyboardController, OneBytePerInterruptAboutAMillisecondApart) {
  key("GreyLeft", true);
  idle(ms / 2);
  EXPECT_EQ(sent().size(), 1u);  // the prefix alone
  idle(ms);
  EXPECT_EQ(sent().size(), 2u);
}

TEST_F(KeyboardController, StatusPortShowsAnUnreadByte) {
  pc::set_vector(9, [] {});  // a handler that leaves the byte unread
  key("Esc", true);
  idle(ms);
  EXPECT_EQ(pc::inportb(0x64) & 1, 1);
  EXPECT_EQ(pc::inportb(0x60), 0x01);
  EXPECT_EQ(pc::inportb(0x64) & 1, 0);
  EXPECT_EQ(pc::inportb(0x60), 0x01);  // the latch still holds it
}

TEST_F(KeyboardController, UnreadByteHoldsBackTheNext) {
  pc::set_vector(9, [] {});
  key("A", true);
  key("A", false);
  idle(10 * ms);
  // This read releases the next byte: 10 ms passed with 1Eh still in place, and only after it does
  // 9Eh arrive.
  EXPECT_EQ(pc::inportb(0x60), 0x1E);
  idle(5 * ms);
  EXPECT_EQ(pc::inportb(0x60), 0x9E);
}

TEST_F(KeyboardController, HeldKeyRepeatsAfterDelayThenAtRate) {
  key("GreyDown", true);
  idle(499 * ms);
  EXPECT_EQ(sent().size(), 2u);
  idle(2 * ms);  // 501 ms: first repeat, with its prefix
  EXPECT_EQ(sent(), (std::vector<uint8_t>{0xE0, 0x50, 0xE0, 0x50}));
  // Four bytes so far plus three repeats of two bytes make 10. The release adds E0h D0h for 12,
  // and the count staying there through another second shows that repeating stopped.
  idle(300 * ms);  // 801 ms: repeats at 600, 700, 800
  EXPECT_EQ(sent().size(), 10u);
  key("GreyDown", false);
  idle(1000 * ms);
  EXPECT_EQ(sent().size(), 12u);
  EXPECT_EQ(sent().back(), 0xD0);
}

TEST_F(KeyboardController, AnotherKeyDownTakesOverTheRepeat) {
  key("A", true);
  idle(450 * ms);
  key("B", true);  // A is still held but no longer repeats
  // B went down at 450 ms, so A's own repeat, due at 500 ms, would fall inside this wait and raise
  // its count to 2.
  idle(650 * ms);
  int a = 0, b = 0;
  for (uint8_t v : sent()) a += v == 0x1E, b += v == 0x30;
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);  // press, repeats at 500 and 600 ms after it
  key("A", false);  // releasing the other key leaves B repeating
  // This reaches 750 ms after B's press, past its repeat at 700 ms, so 30h follows A's release
  // byte 9Eh.
  idle(100 * ms);
  EXPECT_EQ(sent().back(), 0x30);
}

TEST_F(KeyboardController, NoRepeatWhenTypematicIsOff) {
  start(false);
  key("A", true);
  idle(3000 * ms);
  EXPECT_EQ(sent(), std::vector<uint8_t>{0x1E});
}

TEST(KeyNames, NamesAndScanCodes) {
  struct {
    const char* name;
    uint8_t code;
    bool extended;
  } cases[] = {
      {"Esc", 0x01, false},    {"1", 0x02, false},       {"0", 0x0B, false},
      {"Minus", 0x0C, false},  {"Equals", 0x0D, false},  {"Backspace", 0x0E, false},
      {"Tab", 0x0F, false},    {"Q", 0x10, false},       {"P", 0x19, false},
      {"Enter", 0x1C, false},  {"LCtrl", 0x1D, false},   {"A", 0x1E, false},
      {"L", 0x26, false},      {"LShift", 0x2A, false},  {"Z", 0x2C, false},
      {"M", 0x32, false},      {"RShift", 0x36, false},  {"Alt", 0x38, false},
      {"RAlt", 0x38, true},    {"Space", 0x39, false},   {"F1", 0x3B, false},
      {"F10", 0x44, false},    {"Home", 0x47, false},    {"Up", 0x48, false},
      {"PgUp", 0x49, false},   {"Left", 0x4B, false},    {"Right", 0x4D, false},
      {"End", 0x4F, false},    {"Down", 0x50, false},    {"PgDn", 0x51, false},
      {"Ins", 0x52, false},    {"Del", 0x53, false},     {"GreyUp", 0x48, true},
      {"GreyDel", 0x53, true}, {"GreyPgDn", 0x51, true}, {"0x48", 0x48, false},
      {"x", 0x2D, false},
  };
  for (auto& c : cases) {
    uint8_t code = 0;
    // Starting from the opposite of the expected flag makes the check fail if key_by_name leaves
    // it unwritten.
    bool ext = !c.extended;
    EXPECT_TRUE(pc::key_by_name(c.name, &code, &ext)) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(ext, c.extended) << c.name;
  }
  // These are near misses of valid names. 0x00 and 0x80 lie just outside 01h to 7Fh; bit 7 is what
  // marks a release.
  for (const char* bad : {"", "F0", "F11x", "Grey", "GreyA", "GreyRAlt", "0x", "0x80", "0x00",
                          "0x4G", "Upp", "AB", "F+1"}) {
    uint8_t code;
    bool ext;
    EXPECT_FALSE(pc::key_by_name(bad, &code, &ext)) << bad;
  }
}

}  // namespace

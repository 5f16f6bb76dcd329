// The sheet editor's key flags with and without Left Shift, its tones, the
// blink speed keys and the blinking stamp image.
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

using SheetKeys = SheetTest;

int count(const std::vector<int>& v, int hz) { return int(std::count(v.begin(), v.end(), hz)); }

// The cursor sits on a mark, so every stamp is refused with a 1000 Hz tone:
// the tones count how often a held key stamped.
TEST_F(SheetKeys, HeldStampKeysRepeatAsTheirFlagRulesSay) {
  struct {
    const char* key;
    bool shift;
    bool repeats;
  } cases[] = {
      {"Space", false, true}, {"Space", true, false}, {"Enter", false, true},
      {"Enter", true, false}, {"T", false, true},     {"T", true, true},
      {"O", false, false},    {"X", true, false},     {"A", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.shift ? " with Left Shift" : ""));
    pc::clear_tone_log();
    const std::string k = c.key;
    run_sheet(std::string("tap M\n") + (c.shift ? "press LShift\n" : "") + "press " + k +
              "\nwait 300\nrelease " + k + "\n" + (c.shift ? "release LShift\n" : "") +
              "wait 100\ntap Esc\n");
    const int stamps = count(tones(), 1000);
    if (c.repeats) {
      EXPECT_GT(stamps, 1);
    } else {
      EXPECT_EQ(stamps, 1);
    }
    EXPECT_TRUE(harness::same_page(snapshot(sheet_page), painted_picture()));
  }
}

// A held arrow steps once per press, or on every pass with Left Shift.
TEST_F(SheetKeys, HeldArrowsStepOnEveryPassOnlyWithLeftShift) {
  for (const char* key : {"Up", "Down", "Left", "Right"}) {
    for (bool shift : {false, true}) {
      SCOPED_TRACE(std::string(key) + (shift ? " with Left Shift" : ""));
      sheet_x = 64;
      sheet_y = 64;
      int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      at_ms(150, [&] { x1 = sheet_x, y1 = sheet_y; });
      at_ms(250, [&] { x2 = sheet_x, y2 = sheet_y; });
      const std::string k = key;
      run_sheet(std::string(shift ? "press LShift\n" : "") + "press " + k + "\nwait 300\nrelease " +
                k + "\n" + (shift ? "release LShift\n" : "") + "wait 100\ntap Esc\n");
      EXPECT_EQ(x1 != x2 || y1 != y2, shift);
      if (!shift) {
        EXPECT_EQ(std::abs(sheet_x - 64) + std::abs(sheet_y - 64), 4);
      }
      EXPECT_TRUE(harness::same_page(snapshot(sheet_page), painted_picture()));
    }
  }
}

TEST_F(SheetKeys, TonesAndBlinkSpeed) {
  struct {
    const char* keys;
    int16_t blink_from, blink_to;
    std::vector<int> tones;
  } cases[] = {
      {"tap C\n", 50, 50, {2000}},
      {"tap U\n", 50, 50, {2000}},
      {"tap 1\n", 50, 50, {2000}},
      {"tap 2\n", 50, 50, {3000}},
      {"tap Minus\n", 50, 49, {3000}},
      {"tap Equals\n", 50, 50, {}},
      {"tap Minus\n", 0, 0, {}},
      {"tap Equals\ntap Equals\n", 10, 12, {2000, 2000}},
      {"tap B\n", 50, 50, {4000}},
      {"tap Minus\ntap Minus\n", 1, 0, {3000}},
      {"tap Equals\ntap Equals\n", 49, 50, {2000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    blink_ticks = c.blink_from;
    pc::clear_tone_log();
    run_sheet(std::string(c.keys) + "wait 100\ntap Esc\n");
    EXPECT_EQ(blink_ticks, c.blink_to);
    EXPECT_EQ(tones(), c.tones);
  }
}

// With a short blink interval the stamp image comes and goes; the frame
// stays. Every sample shows one of the two phases exactly.
TEST_F(SheetKeys, TheStampImageBlinksInsideTheFrame) {
  blink_ticks = 2;
  sheet_x = 40;
  sheet_y = 20;
  page_image hidden = painted_picture();
  xor_frame(hidden, 40, 20, 32, 32);
  page_image shown = hidden;
  xor_stamp(shown, 40, 20);
  auto seen_shown = std::make_shared<int>(0), seen_hidden = std::make_shared<int>(0),
       seen_other = std::make_shared<int>(0);
  for (int k = 0; k < 40; k++)
    at_ms(uint32_t(25 * k), [=] {
      const page_image now = snapshot(sheet_page);
      ++*(now == shown ? seen_shown : now == hidden ? seen_hidden : seen_other);
    });
  run_sheet("wait 1000\ntap Esc\n");
  EXPECT_GT(*seen_shown, 0);
  EXPECT_GT(*seen_hidden, 0);
  EXPECT_EQ(*seen_other, 0);
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), painted_picture()));
}

// Keys whose flag is cleared only when they acted: ignored, a held key's flag
// stays set; after acting it is clear until the typematic repeat.
TEST_F(SheetKeys, FlagsOfIgnoredKeysStaySet) {
  struct {
    int16_t w, h, blink;
    const char* key;
    int scan;
    int16_t want;
  } cases[] = {
      {4, 16, 50, "M", sc_m, 1},
      {16, 4, 50, "N", sc_n, 1},
      {4, 16, 50, "V", sc_v, 1},
      {16, 4, 50, "B", sc_b, 1},
      {16, 16, 0, "Minus", sc_minus, 1},
      {16, 16, 50, "Equals", sc_equals, 1},
      {16, 16, 50, "M", sc_m, 0},
      {16, 16, 50, "Minus", sc_minus, 0},
      {16, 16, 10, "Equals", sc_equals, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    cell_w = c.w;
    cell_h = c.h;
    blink_ticks = c.blink;
    int16_t flag = -1;
    const int scan = c.scan;
    at_ms(200, [&flag, scan] { flag = key_down[scan]; });
    run_sheet(std::string("press ") + c.key + "\nwait 300\nrelease " + c.key +
              "\nwait 100\ntap Esc\n");
    EXPECT_EQ(flag, c.want);
  }
}

// The blink sets the tick byte back as soon as it has reached the interval,
// so between passes it is never seen above it.
TEST_F(SheetKeys, TheTickByteGoesBackWhenItReachesTheBlinkInterval) {
  blink_ticks = 3;
  auto highest = std::make_shared<int>(-1);
  for (int k = 0; k < 400; k++)
    at_ms(uint32_t(5 * k), [=] { *highest = std::max(*highest, int(pc::peekb(0x40, 0x6C))); });
  run_sheet("wait 2000\ntap Esc\n");
  EXPECT_EQ(*highest, 3);
}

}  // namespace

// The key speed dialog on a booted editor: setting and keeping the delay, the
// knob, its ends and acceptance, the arrow flags and no memory.
#include <gtest/gtest.h>

#include "cell/cell.h"
#include "shell/dialogs.h"
#include "support/tools_fixture.h"

using namespace tools;

namespace {

using KeySpeed = CellTools;

TEST_F(KeySpeed, SpaceSetsAndEscKeeps) {
  with_keys("tap Right\ntap Right\ntap Right\ntap Space\n", key_speed_dialog);
  EXPECT_EQ(key_delay, 33);
  with_keys("tap Left\ntap Esc\n", key_speed_dialog);
  EXPECT_EQ(key_delay, 33);
}

TEST_F(KeySpeed, KnobStandsAtTheDelay) {
  int knob_left = -1;
  pc::ns_t t = harness::keys("wait 50\n");
  pc::schedule(t, [&] {
    for (int x = 127; x <= 193; x++)
      if (pc::page_pixel(0, x, 96) != 0) {
        knob_left = x;
        break;
      }
  });
  with_keys("tap Esc\n", key_speed_dialog, t);
  EXPECT_EQ(knob_left, 157);
}

// The knob's ends: Left at 0 and Right at 63 do nothing. Accepting with Space
// or Enter clears both of them and K, and puts the screen back as it was.
TEST_F(KeySpeed, EndsAndAcceptance) {
  struct tc {
    int start;
    const char* key;
    int want, knob_left;
    const char* accept;
  } cases[] = {
      {0, "Left", 0, 127, "Space"},
      {63, "Right", 63, 190, "Enter"},
      {30, "Left", 29, 156, "Enter"},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " from " << c.start);
    key_delay = int16_t(c.start);
    page_image before = snapshot(0);
    key_down[sc_k] = 1;
    int knob_left = -1;
    pc::ns_t t = harness::keys(std::string("tap ") + c.key + "\nwait 40\n");
    pc::schedule(t, [&] {
      for (int x = 127; x <= 193 && knob_left < 0; x++)
        if (pc::page_pixel(0, x, 96) != 0) knob_left = x;
    });
    with_keys(std::string("press ") + c.accept + "\n", key_speed_dialog, t);
    EXPECT_EQ(key_delay, c.want);
    EXPECT_EQ(knob_left, c.knob_left);
    EXPECT_EQ(key_down[sc_space], 0);
    EXPECT_EQ(key_down[sc_enter], 0);
    EXPECT_EQ(key_down[sc_k], 0);
    EXPECT_TRUE(harness::same_page(snapshot(0), before));
    EXPECT_EQ(draw_page, screen_page);
    harness::keys(std::string("release ") + c.accept + "\nwait 100\n");
    pc::run_until(pc::now() + 200'000'000);
  }
}

// Key speed leaves the arrow's flag set while Left Shift is held and clears
// it otherwise; held with Left Shift the knob moves on every pass, without,
// once.
TEST(KeySpeedFlags, ArrowFlagWhileHeld) {
  for (bool lshift : {false, true}) {
    SCOPED_TRACE(lshift ? "with Left Shift" : "without");
    EXPECT_EQ(arrow_flag_while_held(key_speed_dialog, "Right", sc_right, lshift, "tap Space\n"),
              lshift ? 1 : 0);
    if (lshift) {
      EXPECT_GT(key_delay, 31);
    } else {
      EXPECT_EQ(key_delay, 31);
    }
  }
}

// Without memory for the saved block key speed opens nothing and leaves the
// two marks erased.
TEST_F(KeySpeed, NoMemoryLeavesTheMarksErased) {
  harness::exhaust_memory();
  key_down[sc_k] = 1;
  erase_cursor_mark();
  erase_table_mark();
  page_image unmarked = snapshot(0);
  draw_cursor_mark();
  draw_table_mark();
  key_speed_dialog();
  EXPECT_TRUE(harness::same_page(snapshot(0), unmarked));
  EXPECT_EQ(key_down[sc_k], 1);
  EXPECT_EQ(key_delay, 30);
}

}  // namespace

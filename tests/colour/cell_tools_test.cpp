// The cell tools on a booted editor: edit size, shift and flip, key speed.
#include <gtest/gtest.h>

#include "shell/dialogs.h"
#include "shell/main_screen.h"
#include "tools_fixture.h"

using namespace tools;

namespace {

struct CellTools : ::testing::Test {
  void SetUp() override {
    harness::boot();
    fill_pattern();
  }
};

// The edit window and preview as cell colours, for comparisons.
std::vector<int> cell_picture() {
  std::vector<int> c;
  for (int y = 0; y < cell_h; y++)
    for (int x = 0; x < cell_w; x++) c.push_back(square(x, y));
  return c;
}

TEST_F(CellTools, NarrowingKeepsTheLeftPartAndClampsTheCursor) {
  cursor_x = 20;
  with_keys(repeat("tap Left", 4) + "tap Enter\n", edit_size_dialog);
  EXPECT_EQ(cell_w, 16);
  EXPECT_EQ(cell_h, 32);
  EXPECT_EQ(cursor_x, 15);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 16; x++) {
      ASSERT_EQ(square(x, y), pattern(x, y));
      ASSERT_EQ(preview(x, y), pattern(x, y));
    }
  // The frame shrank: outermost outline at x = 5 * 16 + 16, cleared beyond.
  EXPECT_EQ(pc::page_pixel(0, 96, 100), 22);
  EXPECT_EQ(pc::page_pixel(0, 97, 100), 0);
  EXPECT_EQ(pc::page_pixel(0, 130, 100), 0);
  EXPECT_TRUE(shows_number(16, 81, 12, 23));
  EXPECT_TRUE(shows_number(32, 121, 12, 23));
}

TEST_F(CellTools, GrowingAddsRowsOfColourZero) {
  with_keys("tap Down\n" + repeat("tap Left", 4) + "tap Enter\n", edit_size_dialog);
  ASSERT_EQ(cell_h, 16);
  with_keys("tap Down\n" + repeat("tap Right", 4) + "tap Enter\n", edit_size_dialog);
  ASSERT_EQ(cell_h, 32);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      int want = y < 16 ? pattern(x, y) : 0;
      ASSERT_EQ(square(x, y), want) << x << "," << y;
      ASSERT_EQ(preview(x, y), want) << x << "," << y;
    }
}

TEST_F(CellTools, EscPutsTheOldSizeBack) {
  page_image before = snapshot(0);
  with_keys(repeat("tap Left", 2) + "tap Down\ntap Left\ntap Esc\n", edit_size_dialog);
  EXPECT_EQ(cell_w, 32);
  EXPECT_EQ(cell_h, 32);
  EXPECT_EQ(snapshot(0), before);
}

TEST_F(CellTools, ShiftingRightCellWTimesGivesTheCellBack) {
  std::vector<int> before = cell_picture();
  with_keys(repeat("tap Right", 32) + "tap Enter\n", shift_cell);
  EXPECT_EQ(cell_picture(), before);
  EXPECT_EQ(unsaved, 1);
}

TEST_F(CellTools, ShiftUpMovesRowZeroToTheBottomAndThePreviewFollowsOnEnter) {
  int seen_preview = -1;
  pc::ns_t t = harness::keys("tap Up\n");
  pc::schedule(t, [&] { seen_preview = preview(0, 31); });
  with_keys("tap Enter\n", shift_cell, t);
  EXPECT_EQ(seen_preview, pattern(0, 31));  // unchanged until Enter
  for (int x = 0; x < 32; x++) {
    ASSERT_EQ(square(x, 31), pattern(x, 0));
    ASSERT_EQ(square(x, 0), pattern(x, 1));
    ASSERT_EQ(preview(x, 31), pattern(x, 0));
  }
}

TEST_F(CellTools, FlipTwiceIsTheIdentityAndUpMirrorsRows) {
  std::vector<int> before = cell_picture();
  with_keys("tap Left\ntap Left\ntap Enter\n", flip_cell);
  EXPECT_EQ(cell_picture(), before);
  with_keys("tap Up\ntap Enter\n", flip_cell);
  for (int y = 0; y < 32; y++) ASSERT_EQ(square(3, y), pattern(3, 31 - y));
}

TEST_F(CellTools, EscAfterShiftsAndFlipsRestoresTheCell) {
  page_image before = snapshot(0);
  with_keys("tap Right\ntap Down\ntap Esc\n", shift_cell);
  with_keys("tap Left\ntap Up\ntap Esc\n", flip_cell);
  EXPECT_EQ(snapshot(0), before);
  EXPECT_EQ(unsaved, 0);
}

TEST_F(CellTools, KeySpeedSpaceSetsAndEscKeeps) {
  with_keys("tap Right\ntap Right\ntap Right\ntap Space\n", key_speed_dialog);
  EXPECT_EQ(key_delay, 33);
  with_keys("tap Left\ntap Esc\n", key_speed_dialog);
  EXPECT_EQ(key_delay, 33);
}

TEST_F(CellTools, KeySpeedKnobStandsAtTheDelay) {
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

// Without memory for the saved block nothing opens and the screen is as
// before; key speed leaves the two marks erased.
TEST_F(CellTools, NoMemoryOpensNothing) {
  exhaust_memory();
  for (void (*tool)() : {edit_size_dialog, shift_cell, flip_cell}) {
    page_image before = snapshot(0);
    tool();
    EXPECT_EQ(snapshot(0), before);
  }
  EXPECT_EQ(unsaved, 0);
  key_down[sc_k] = 1;
  erase_cursor_mark();
  erase_table_mark();
  page_image unmarked = snapshot(0);
  draw_cursor_mark();
  draw_table_mark();
  key_speed_dialog();
  EXPECT_EQ(snapshot(0), unmarked);
  EXPECT_EQ(key_down[sc_k], 1);
  EXPECT_EQ(key_delay, 30);
}

}  // namespace

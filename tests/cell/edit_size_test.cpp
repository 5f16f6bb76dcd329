// Edit size on a booted editor: narrowing, growing, Esc, the two rows and
// their limits, the grid's colour, the arrow flags and no memory.
#include <gtest/gtest.h>

#include <algorithm>

#include "cell/cell.h"
#include "support/tools_fixture.h"

using namespace tools;

namespace {

TEST_F(CellTools, NarrowingKeepsTheLeftPartAndClampsTheCursor) {
  cursor_x = 20;
  with_keys(harness::times(4, "tap Left") + "tap Enter\n", edit_size_dialog);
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
  with_keys("tap Down\n" + harness::times(4, "tap Left") + "tap Enter\n", edit_size_dialog);
  ASSERT_EQ(cell_h, 16);
  with_keys("tap Down\n" + harness::times(4, "tap Right") + "tap Enter\n", edit_size_dialog);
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
  with_keys(harness::times(2, "tap Left") + "tap Down\ntap Left\ntap Esc\n", edit_size_dialog);
  EXPECT_EQ(cell_w, 32);
  EXPECT_EQ(cell_h, 32);
  EXPECT_TRUE(harness::same_page(snapshot(0), before));
}

// The two rows of the edit size panel: the row box follows Up and Down, the
// values stop at 4 and 32, and the panel and title bar show three digits.
TEST_F(CellTools, EditSizeRowsAndLimits) {
  struct tc {
    int w, h;
    const char* keys;
    int want_w, want_h;
    int row;  // the row boxed before Enter
  } cases[] = {
      {4, 32, "tap Left\n", 4, 32, 0},
      {32, 32, "tap Right\n", 32, 32, 0},
      {32, 4, "tap Down\ntap Left\n", 32, 4, 1},
      {32, 32, "tap Down\ntap Down\ntap Right\n", 32, 32, 1},
      {32, 32, "tap Down\ntap Down\ntap Up\ntap Left\n", 28, 32, 0},
      {12, 8, "tap Down\ntap Left\n", 12, 4, 1},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << ": " << c.keys);
    erase_cursor_mark();
    cell_w = int16_t(c.w);
    cell_h = int16_t(c.h);
    cursor_x = int16_t(c.w - 1);  // the last pixel: it follows a smaller size
    cursor_y = int16_t(c.h - 1);
    select_draw_page(screen_page);
    draw_edit_frame();
    draw_cursor_mark();
    int box[3] = {-1, -1, -1};
    bool numbers = false;
    pc::ns_t t = harness::keys(std::string(c.keys) + "wait 40\n");
    pc::schedule(t, [&] {
      for (int i = 0; i < 3; i++) box[i] = pc::page_pixel(0, 150, 113 + 10 * i);
      numbers = shows_number(c.want_w, 178, 115, 24) && shows_number(c.want_h, 178, 125, 24);
    });
    with_keys("tap Enter\n", edit_size_dialog, t);
    EXPECT_EQ(cell_w, c.want_w);
    EXPECT_EQ(cell_h, c.want_h);
    EXPECT_EQ(cursor_x, std::min(c.w, c.want_w) - 1);
    EXPECT_EQ(cursor_y, std::min(c.h, c.want_h) - 1);
    // Row 0's box is 113..123 and row 1's 123..133: top 22, bottom 27.
    const int want_box[2][3] = {{22, 27, 24}, {24, 22, 27}};
    for (int i = 0; i < 3; i++) EXPECT_EQ(box[i], want_box[c.row][i]) << "line " << i;
    EXPECT_TRUE(numbers);
    EXPECT_TRUE(shows_number(c.want_w, 81, 12, 23));
    EXPECT_TRUE(shows_number(c.want_h, 121, 12, 23));
    EXPECT_EQ(key_down[sc_enter], 0);
  }
}

// A size change keeps the grid's colour: a white grid is drawn again over the
// whole new window, a black one stays black with the white mark.
TEST(CellToolResize, KeepsTheGridColour) {
  for (int grid : {0, 15}) {
    SCOPED_TRACE(testing::Message() << "grid " << grid);
    fresh_cell(16, 8, grid);
    with_keys("tap Right\ntap Down\ntap Right\ntap Right\ntap Enter\n", edit_size_dialog);
    ASSERT_EQ(cell_w, 20);
    ASSERT_EQ(cell_h, 16);
    EXPECT_EQ(grid_color, grid);
    EXPECT_EQ(cursor_mark_color, 15 - grid);
    expect_grid_intact();
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 20; x++) {
        int want = x < 16 && y < 8 ? pattern(x, y) : 0;
        ASSERT_EQ(square(x, y), want) << x << "," << y;
        ASSERT_EQ(preview(x, y), want) << x << "," << y;
      }
  }
}

// Edit size clears the arrow's flag after acting, with and without Left
// Shift.
TEST(CellToolFlags, ArrowFlagWhileHeld) {
  for (bool lshift : {false, true}) {
    SCOPED_TRACE(lshift ? "with Left Shift" : "without");
    EXPECT_EQ(arrow_flag_while_held(edit_size_dialog, "Left", sc_left, lshift, "tap Esc\n"), 0);
  }
}

// Without memory for the saved block nothing opens and the screen is as
// before.
TEST_F(CellTools, NoMemoryOpensNothing) {
  harness::exhaust_memory();
  page_image before = snapshot(0);
  edit_size_dialog();
  EXPECT_TRUE(harness::same_page(snapshot(0), before));
  EXPECT_EQ(unsaved, 0);
}

}  // namespace

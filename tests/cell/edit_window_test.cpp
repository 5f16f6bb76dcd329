// The edit window's actions on a booted editor: cursor moves with their
// wrap, marks and status, plotting, picking a colour, and the grid.
#include <gtest/gtest.h>

#include <cstring>

#include "cell/cell.h"
#include "shell/main_screen.h"
#include "shell/program.h"
#include "support/screen_fixture.h"

using namespace screen;

namespace {

struct EditWindow : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(harness::boot()); }
};

// The mark lies on the grid lines around a square, so neighbouring positions share an edge. For
// cursor (2, 1) it runs from (18, 36) to (23, 41).
bool cursor_mark_at(int cx, int cy, int colour) {
  return outline_is(8 + 5 * cx, 31 + 5 * cy, 13 + 5 * cx, 36 + 5 * cy, colour);
}

// Gives the square's colour, or -1 if its 16 pixels are not all the same, so a comparison with a
// colour also fails on a half-painted square.
int square(int cx, int cy) {
  int c = px(9 + 5 * cx, 32 + 5 * cy);
  for (int dy = 0; dy < 4; dy++)
    for (int dx = 0; dx < 4; dx++)
      if (px(9 + 5 * cx + dx, 32 + 5 * cy + dy) != c) return -1;
  return c;
}

TEST_F(EditWindow, CursorWrapsAtTheCellEdges) {
  struct tc {
    int w, h, x, y;
    void (*move)();
    int want_x, want_y;
  } cases[] = {
      {32, 32, 0, 0, cursor_left, 31, 0},  {32, 32, 0, 0, cursor_up, 0, 31},
      {32, 32, 31, 5, cursor_right, 0, 5}, {32, 32, 5, 31, cursor_down, 5, 0},
      {5, 3, 4, 1, cursor_right, 0, 1},    {5, 3, 2, 2, cursor_down, 2, 0},
      {5, 3, 0, 0, cursor_left, 4, 0},     {5, 3, 0, 0, cursor_up, 0, 2},
      {1, 1, 0, 0, cursor_right, 0, 0},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " from " << c.x << "," << c.y);
    // The old mark has to go while the globals still hold its position; after the new cursor is
    // set it could no longer be found.
    erase_cursor_mark();
    cell_w = int16_t(c.w);
    cell_h = int16_t(c.h);
    cursor_x = int16_t(c.x);
    cursor_y = int16_t(c.y);
    draw_cursor_mark();
    c.move();
    EXPECT_EQ(cursor_x, c.want_x);
    EXPECT_EQ(cursor_y, c.want_y);
    EXPECT_TRUE(cursor_mark_at(c.want_x, c.want_y, 15));
    // In a 1 by 1 cell the cursor wraps onto itself, and the mark there must stay.
    if (c.want_x != c.x || c.want_y != c.y) {
      EXPECT_TRUE(cursor_mark_at(c.x, c.y, 0));
    }
    EXPECT_TRUE(shows_number(c.want_x, 242, 6, 23));
    EXPECT_TRUE(shows_number(c.want_y, 242, 16, 23));
    EXPECT_EQ(draw_page, screen_page);
  }
}

// The third status number is the colour under the cursor, not cur_color.
TEST_F(EditWindow, StatusShowsTheColourUnderTheCursor) {
  set_cell(1, 0, 77);
  cursor_right();
  EXPECT_TRUE(shows_number(1, 242, 6, 23));
  EXPECT_TRUE(shows_number(0, 242, 16, 23));
  EXPECT_TRUE(shows_number(77, 242, 27, 23));
  EXPECT_EQ(cur_color, 0);
  cursor_left();
  EXPECT_TRUE(shows_number(0, 242, 27, 23));
}

TEST_F(EditWindow, TabPicksTheColourUnderTheCursor) {
  cursor_x = 3;
  cursor_y = 2;
  set_cell(3, 2, 200);
  pick_color();
  EXPECT_EQ(cur_color, 200);
  // The colour table is 16 wide: 200 = 12 * 16 + 8 gives column 8 and row 12. With 8 pixels per
  // entry the mark lies 64 right of and 96 below the first one.
  EXPECT_EQ(table_col, 8);
  EXPECT_EQ(table_row, 12);
  for (int y = 5; y <= 25; y++)
    for (int x = 276; x <= 314; x++) ASSERT_EQ(px(x, y), 200) << x << "," << y;
  EXPECT_TRUE(shows_text("C:200", 276, 30, 24));
  EXPECT_TRUE(outline_is(184 + 64, 66 + 96, 192 + 64, 74 + 96, 15));
  EXPECT_TRUE(outline_is(184, 66, 192, 74, 0));  // the old mark is gone
  EXPECT_TRUE(shows_number(200, 242, 27, 23));
  EXPECT_EQ(draw_page, screen_page);
}

TEST_F(EditWindow, PlotPaintsSquareAndPreviewAndMarksTheWorkUnsaved) {
  std::strcpy(file_name, "CELL");
  show_file_name();
  cur_color = 140;
  cursor_x = 4;
  cursor_y = 7;
  draw_cursor_mark();
  plot_cell();
  EXPECT_EQ(square(4, 7), 140);
  // The same cell pixel in the preview: 182 + 4 and 4 + 7.
  EXPECT_EQ(px(186, 11), 140);
  EXPECT_TRUE(cursor_mark_at(4, 7, 15));
  EXPECT_TRUE(shows_number(140, 242, 27, 23));
  EXPECT_EQ(unsaved, 1);
  // The file name is redrawn by the main loop, not here.
  EXPECT_TRUE(shows_text("CELL", 254, 43, 24, op_transparent));
}

TEST_F(EditWindow, GridTogglesBetweenZeroAndFifteen) {
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) set_cell(x, y, (x * 3 + y * 7) % 200 + 30);
  cursor_x = 2;
  cursor_y = 3;
  draw_cursor_mark();
  for (int round = 0; round < 2; round++) {
    key_down[sc_b] = 1;
    toggle_grid();
    EXPECT_EQ(key_down[sc_b], 0);
    // The mark takes the opposite colour of the lines, or it would vanish on them.
    int line = round == 0 ? 15 : 0, mark = round == 0 ? 0 : 15;
    EXPECT_EQ(grid_color, line);
    EXPECT_EQ(cursor_mark_color, mark);
    for (int i = 0; i <= 32; i++)
      for (int t = 0; t <= 160; t++) {
        bool on_mark = (i == 2 || i == 3) && t >= 15 && t <= 20;
        bool on_mark_row = (i == 3 || i == 4) && t >= 10 && t <= 15;
        ASSERT_EQ(px(8 + 5 * i, 31 + t), on_mark ? mark : line) << "column " << i << " " << t;
        ASSERT_EQ(px(8 + t, 31 + 5 * i), on_mark_row ? mark : line) << "row " << i << " " << t;
      }
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 32; x++) ASSERT_EQ(square(x, y), (x * 3 + y * 7) % 200 + 30);
    EXPECT_EQ(px(7, 100), 0);  // the gap to the frame stays
    EXPECT_EQ(draw_page, screen_page);
  }
}

// Whole runs through the main loop, as qzx-replay plays them.
TEST(EditWindowRun, MovesGridAndStatus) {
  ASSERT_EQ(harness::run("wait 3000\ntap Down\ntap Right\ntap Right\nwait 200\n"), 124);
  EXPECT_TRUE(shows_number(2, 242, 6, 23));
  EXPECT_TRUE(shows_number(1, 242, 16, 23));
  EXPECT_TRUE(cursor_mark_at(2, 1, 15));
  EXPECT_TRUE(cursor_mark_at(0, 0, 0));

  ASSERT_EQ(harness::run("wait 3000\ntap B\nwait 200\n"), 124);
  EXPECT_EQ(grid_color, 15);
  EXPECT_EQ(px(8 + 5 * 20, 100), 15);
  EXPECT_EQ(px(100, 31 + 5 * 32), 15);
  EXPECT_TRUE(cursor_mark_at(0, 0, 0));
  // Two presses end at 0 only if this run starts with a black grid again, not with the white one
  // the run before left.
  ASSERT_EQ(harness::run("wait 3000\ntap B\nwait 200\ntap B\nwait 200\n"), 124);
  EXPECT_EQ(grid_color, 0);
  EXPECT_EQ(px(8 + 5 * 20, 100), 0);
  EXPECT_TRUE(cursor_mark_at(0, 0, 15));
}

// The first plot turns the file name to its unsaved style.
TEST_F(EditWindow, PlotInTheMainLoopShowsTheNameUnsaved) {
  std::strcpy(file_name, "GLYPH");
  show_file_name();
  cur_color = 90;
  // Alt and X at the end make main_loop return, so that the checks can follow.
  with_keys("tap Right\ntap Space\nwait 100\npress Alt\npress X\n", main_loop);
  EXPECT_EQ(unsaved, 1);
  EXPECT_TRUE(shows_text("GLYPH", 254, 43, 24, op_xor));
  EXPECT_EQ(square(1, 0), 90);
  EXPECT_EQ(cursor_x, 1);
  // Once unsaved, a plot leaves the field alone.
  select_draw_page(screen_page);
  // A single pixel planted beside the name; it keeps its colour 5 only if the second plot does not
  // paint the field again.
  put_pixel(300, 46, 5, op_copy);
  with_keys("tap Space\nwait 100\npress Alt\npress X\n", main_loop);
  EXPECT_EQ(square(1, 0), 90);
  EXPECT_EQ(px(300, 46), 5);
}

}  // namespace

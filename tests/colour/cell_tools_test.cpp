// The cell tools on a booted editor: edit size, shift and flip, key speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/speaker_log.h"
#include "shell/dialogs.h"
#include "shell/main_screen.h"
#include "tools_fixture.h"

using namespace tools;

namespace {

struct CellTools : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(harness::boot());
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

TEST_F(CellTools, ShiftingRightCellWTimesGivesTheCellBack) {
  std::vector<int> before = cell_picture();
  with_keys(harness::times(32, "tap Right") + "tap Enter\n", shift_cell);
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
  EXPECT_TRUE(harness::same_page(snapshot(0), before));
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

// A fresh cell of w x h with the pattern, the cursor at (0, 0), the grid in
// `grid` (0 or 15) and the scratch page in a colour of its own.
void fresh_cell(int w, int h, int grid) {
  ASSERT_TRUE(harness::boot());
  cell_w = int16_t(w);
  cell_h = int16_t(h);
  select_draw_page(screen_page);
  draw_edit_frame();
  fill_pattern();
  if (grid == 15)
    toggle_grid();
  else
    draw_cursor_mark();
  // Whatever the scratch page held before must not show through.
  fill_page(scratch_page, 255);
}

// Every grid line of the window is in grid_color, except the four lines of
// the cursor mark at (0, 0), which are in cursor_mark_color.
void expect_grid_intact() {
  for (int y = 31; y <= 31 + 5 * cell_h; y++)
    for (int x = 8; x <= 8 + 5 * cell_w; x++) {
      if ((x - 8) % 5 != 0 && (y - 31) % 5 != 0) continue;
      bool mark = x <= 13 && y <= 36;
      ASSERT_EQ(pc::page_pixel(0, x, y), mark ? cursor_mark_color : grid_color) << x << "," << y;
    }
}

// One step of each tool in each direction on a cell that is not square, with
// either grid: the cell pixels land where the arrow sends them, the preview
// follows on Enter, the grid lines stay, and nothing outside the window and
// preview changes.
TEST(CellToolMoves, EachArrowOfShiftAndFlip) {
  enum { w = 12, h = 8 };
  struct tc {
    const char* name;
    void (*tool)();
    const char* key;
    int (*from_x)(int x, int y);
    int (*from_y)(int x, int y);
  } cases[] = {
      {"shift", shift_cell, "Up", [](int x, int) { return x; },
       [](int, int y) { return (y + 1) % h; }},
      {"shift", shift_cell, "Down", [](int x, int) { return x; },
       [](int, int y) { return (y + h - 1) % h; }},
      {"shift", shift_cell, "Left", [](int x, int) { return (x + 1) % w; },
       [](int, int y) { return y; }},
      {"shift", shift_cell, "Right", [](int x, int) { return (x + w - 1) % w; },
       [](int, int y) { return y; }},
      {"flip", flip_cell, "Up", [](int x, int) { return x; }, [](int, int y) { return h - 1 - y; }},
      {"flip", flip_cell, "Down", [](int x, int) { return x; },
       [](int, int y) { return h - 1 - y; }},
      {"flip", flip_cell, "Left", [](int x, int) { return w - 1 - x; },
       [](int, int y) { return y; }},
      {"flip", flip_cell, "Right", [](int x, int) { return w - 1 - x; },
       [](int, int y) { return y; }},
  };
  for (int grid : {0, 15}) {
    for (const tc& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " " << c.key << ", grid " << grid);
      fresh_cell(w, h, grid);
      page_image before = snapshot(0);
      with_keys(std::string("tap ") + c.key + "\ntap Enter\n", c.tool);
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
          int want = pattern(c.from_x(x, y), c.from_y(x, y));
          ASSERT_EQ(square(x, y), want) << x << "," << y;
          ASSERT_EQ(preview(x, y), want) << x << "," << y;
        }
      expect_grid_intact();
      EXPECT_EQ(changes_outside(before, snapshot(0),
                                {{8, 31, 8 + 5 * w, 31 + 5 * h}, {182, 4, 181 + w, 3 + h}}),
                0);
      EXPECT_EQ(unsaved, 1);
      EXPECT_EQ(key_down[sc_enter], 0);
    }
  }
}

// Esc after moves puts back the whole window as it was on opening, border
// lines included, whatever the grid colour and the scratch page hold.
TEST(CellToolMoves, EscPutsBackTheWholeWindow) {
  struct tc {
    void (*tool)();
    const char* keys;
  } cases[] = {
      {shift_cell, "tap Up\ntap Left\n"},
      {shift_cell, "tap Down\ntap Right\n"},
      {flip_cell, "tap Down\ntap Right\n"},
  };
  for (int grid : {0, 15}) {
    for (const tc& c : cases) {
      SCOPED_TRACE(testing::Message() << c.keys << "grid " << grid);
      fresh_cell(12, 8, grid);
      page_image before = snapshot(0);
      with_keys(std::string(c.keys) + "tap Esc\n", c.tool);
      EXPECT_TRUE(harness::same_page(snapshot(0), before));
      EXPECT_EQ(unsaved, 0);
      EXPECT_EQ(key_down[sc_esc], 0);
    }
  }
}

// Shift opens with a 3000 Hz tone and flip with 2000 Hz; without memory for
// the saved block there is no tone.
TEST_F(CellTools, OpeningTones) {
  struct tc {
    void (*tool)();
    double hz;
  } cases[] = {{shift_cell, 3000}, {flip_cell, 2000}};
  for (const tc& c : cases) {
    SCOPED_TRACE(c.hz);
    pc::clear_tone_log();
    with_keys("tap Esc\n", c.tool);
    ASSERT_EQ(pc::tone_log().size(), 1u);
    EXPECT_LT(std::fabs(pc::tone_log()[0].hz - c.hz), c.hz * 0.01);
    pc::run_until(pc::now() + 200'000'000);
  }
  harness::exhaust_memory();
  pc::clear_tone_log();
  shift_cell();
  flip_cell();
  EXPECT_TRUE(pc::tone_log().empty());
}

// Enter without a move still marks the work unsaved and rewrites the preview
// from the window.
TEST_F(CellTools, EnterWithoutAMoveRewritesThePreview) {
  for (void (*tool)() : {shift_cell, flip_cell}) {
    unsaved = 0;
    select_draw_page(screen_page);
    put_pixel(182 + 5, 4 + 9, 3, op_copy);
    with_keys("tap Enter\n", tool);
    EXPECT_EQ(unsaved, 1);
    EXPECT_EQ(preview(5, 9), pattern(5, 9));
    pc::run_until(pc::now() + 200'000'000);  // Enter goes up before the next tool
  }
}

// Which arrow flags a tool clears after acting, with and without Left Shift:
// shift and key speed leave the flag set while Left Shift is held, flip and
// edit size always clear it.
TEST(CellToolFlags, ArrowFlagWhileHeld) {
  struct tc {
    const char* name;
    void (*tool)();
    const char* key;
    int scan;
    bool lshift;
    int want_flag;
    const char* end;
  } cases[] = {
      {"shift", shift_cell, "Right", sc_right, false, 0, "tap Enter\n"},
      {"shift", shift_cell, "Right", sc_right, true, 1, "tap Enter\n"},
      {"flip", flip_cell, "Right", sc_right, false, 0, "tap Enter\n"},
      {"flip", flip_cell, "Right", sc_right, true, 0, "tap Enter\n"},
      {"edit size", edit_size_dialog, "Left", sc_left, false, 0, "tap Esc\n"},
      {"edit size", edit_size_dialog, "Left", sc_left, true, 0, "tap Esc\n"},
      {"key speed", key_speed_dialog, "Right", sc_right, false, 0, "tap Space\n"},
      {"key speed", key_speed_dialog, "Right", sc_right, true, 1, "tap Space\n"},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << (c.lshift ? " with Left Shift" : ""));
    ASSERT_TRUE(harness::boot());
    std::string shift = c.lshift ? "press LShift\n" : "";
    std::string unshift = c.lshift ? "release LShift\n" : "";
    int flag = -1;
    // Checked well after the first step has ended, before the key repeats.
    pc::ns_t t = harness::keys(shift + "press " + c.key + "\nwait 200\n");
    pc::schedule(t, [&] { flag = key_down[c.scan]; });
    with_keys("wait 40\nrelease " + std::string(c.key) + "\n" + unshift + c.end, c.tool, t);
    EXPECT_EQ(flag, c.want_flag);
    if (c.tool == key_speed_dialog) {
      // Held with Left Shift the knob moves on every pass; without, once.
      if (c.lshift) {
        EXPECT_GT(key_delay, 31);
      } else {
        EXPECT_EQ(key_delay, 31);
      }
    }
  }
}

// The knob's ends: Left at 0 and Right at 63 do nothing. Accepting with Space
// or Enter clears both of them and K, and puts the screen back as it was.
TEST_F(CellTools, KeySpeedEndsAndAcceptance) {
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

// Without memory for the saved block nothing opens and the screen is as
// before; key speed leaves the two marks erased.
TEST_F(CellTools, NoMemoryOpensNothing) {
  harness::exhaust_memory();
  for (void (*tool)() : {edit_size_dialog, shift_cell, flip_cell}) {
    page_image before = snapshot(0);
    tool();
    EXPECT_TRUE(harness::same_page(snapshot(0), before));
  }
  EXPECT_EQ(unsaved, 0);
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

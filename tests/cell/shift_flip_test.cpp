// Shift and flip on a booted editor: every arrow of each, Esc, Enter without
// a move, the opening tones, the arrow flags and no memory.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cell/cell.h"
#include "platform/speaker_log.h"
#include "support/tools_fixture.h"

using namespace tools;

namespace {

// The edit window and preview as cell colours, for comparisons.
std::vector<int> cell_picture() {
  std::vector<int> c;
  for (int y = 0; y < cell_h; y++)
    for (int x = 0; x < cell_w; x++) c.push_back(square(x, y));
  return c;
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

// Which arrow flags shift and flip clear after acting, with and without Left
// Shift: shift leaves the flag set while Left Shift is held, flip always
// clears it.
TEST(CellToolFlags, ArrowFlagWhileHeld) {
  struct tc {
    const char* name;
    void (*tool)();
    bool lshift;
    int want_flag;
  } cases[] = {
      {"shift", shift_cell, false, 0},
      {"shift", shift_cell, true, 1},
      {"flip", flip_cell, false, 0},
      {"flip", flip_cell, true, 0},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << (c.lshift ? " with Left Shift" : ""));
    EXPECT_EQ(arrow_flag_while_held(c.tool, "Right", sc_right, c.lshift, "tap Enter\n"),
              c.want_flag);
  }
}

// Without memory for the saved block nothing opens and the screen is as
// before.
TEST_F(CellTools, NoMemoryOpensNothing) {
  harness::exhaust_memory();
  for (void (*tool)() : {shift_cell, flip_cell}) {
    page_image before = snapshot(0);
    tool();
    EXPECT_TRUE(harness::same_page(snapshot(0), before));
  }
  EXPECT_EQ(unsaved, 0);
}

}  // namespace

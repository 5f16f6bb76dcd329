// Shared set-up for the tests of the tools of the cell, the colours and the
// key speed: a booted editor at its main screen, cell pixels written straight
// into the edit window and preview, and whole-page snapshots.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/keyboard.h"
#include "base/state.h"
#include "cell/cell.h"
#include "graphics/graphics.h"
#include "platform/machine.h"
#include "support/harness.h"
#include "support/screen_fixture.h"

namespace tools {

using harness::page_image;
using harness::snapshot;
// Cell pixels written as the editor keeps them, three-digit numbers.
using screen::set_cell;
using screen::shows_number;
using screen::with_keys;

struct rect {
  int x1, y1, x2, y2;
};

// How many pixels differ between two snapshots outside the given rectangles.
inline int changes_outside(const page_image& a, const page_image& b,
                           std::initializer_list<rect> skip) {
  int n = 0;
  for (int y = 0; y < 200; y++) {
    for (int x = 0; x < 320; x++) {
      bool skipped = false;
      for (const rect& r : skip) skipped |= x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
      if (!skipped && a[y * 320 + x] != b[y * 320 + x]) n++;
    }
  }
  return n;
}

// The colour of a cell pixel's square, or -1 when its 16 pixels differ.
inline int square(int x, int y) {
  int c = pc::page_pixel(0, 9 + 5 * x, 32 + 5 * y);
  for (int dy = 0; dy < 4; dy++)
    for (int dx = 0; dx < 4; dx++)
      if (pc::page_pixel(0, 9 + 5 * x + dx, 32 + 5 * y + dy) != c) return -1;
  return c;
}
inline int preview(int x, int y) { return pc::page_pixel(0, 182 + x, 4 + y); }

// A pattern with distinct colours, so that moved or mirrored pixels show.
inline int pattern(int x, int y) { return (x * 7 + y * 13 + 1) % 250 + 1; }
inline void fill_pattern() {
  for (int y = 0; y < cell_h; y++)
    for (int x = 0; x < cell_w; x++) set_cell(x, y, pattern(x, y));
}

// A booted editor at its main screen with the pattern in the cell.
struct CellTools : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(harness::boot());
    fill_pattern();
  }
};

// A fresh cell of w x h with the pattern, the cursor at (0, 0), the grid in
// `grid` (0 or 15) and the scratch page in a colour of its own.
inline void fresh_cell(int w, int h, int grid) {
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
inline void expect_grid_intact() {
  for (int y = 31; y <= 31 + 5 * cell_h; y++)
    for (int x = 8; x <= 8 + 5 * cell_w; x++) {
      if ((x - 8) % 5 != 0 && (y - 31) % 5 != 0) continue;
      bool mark = x <= 13 && y <= 36;
      ASSERT_EQ(pc::page_pixel(0, x, y), mark ? cursor_mark_color : grid_color) << x << "," << y;
    }
}

// A tool run on a freshly booted editor with an arrow `key` held (with Left
// Shift when `lshift`) and then released, `end` closing it; returns the
// arrow's flag (scan code `scan`) as it stood well after the first step had
// ended, before the key repeats.
inline int arrow_flag_while_held(void (*tool)(), const char* key, int scan, bool lshift,
                                 const char* end) {
  const ::testing::AssertionResult booted = harness::boot();
  if (!booted) {
    ADD_FAILURE() << booted.message();
    return -1;
  }
  std::string shift = lshift ? "press LShift\n" : "";
  std::string unshift = lshift ? "release LShift\n" : "";
  int flag = -1;
  pc::ns_t t = harness::keys(shift + "press " + key + "\nwait 200\n");
  pc::schedule(t, [&] { flag = key_down[scan]; });
  with_keys("wait 40\nrelease " + std::string(key) + "\n" + unshift + end, tool, t);
  return flag;
}

}  // namespace tools

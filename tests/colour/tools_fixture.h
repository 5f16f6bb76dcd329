// Shared set-up for the tests of the colour and cell tools: a booted editor
// at its main screen, cell pixels written straight into the edit window and
// preview, and whole-page snapshots.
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

// Runs a modal routine with keys scheduled from now (or from just after
// `after`); fails instead of
// hanging if the routine does not return within a minute of virtual time.
template <typename F>
void with_keys(const std::string& lines, F&& routine, pc::ns_t after = 0) {
  uint32_t delay_ms = after > pc::now() ? uint32_t((after - pc::now()) / 1'000'000 + 1) : 0;
  harness::run_with_keys(lines, routine, "the dialog", delay_ms);
}

}  // namespace tools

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

namespace tools {

using harness::page_image;
using harness::snapshot;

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

// Writes cell pixel (x, y) as the editor keeps it: its square in the edit
// window and its preview pixel.
inline void set_cell(int x, int y, int colour) {
  select_draw_page(screen_page);
  draw_rect(int16_t(9 + 5 * x), int16_t(32 + 5 * y), int16_t(12 + 5 * x), int16_t(35 + 5 * y),
            int16_t(colour), 1, op_copy);
  put_pixel(int16_t(182 + x), int16_t(4 + y), int16_t(colour), op_copy);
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

// Whether the digits of `value` (three, with leading zeros) are drawn at
// (x, y) of page 0 with the transparent op over `face`.
inline bool shows_number(int value, int x, int y, int face) {
  int digits[3] = {value / 100, value / 10 % 10, value % 10};
  for (int i = 0; i < 3; i++)
    for (int dy = 0; dy < 7; dy++)
      for (int dx = 0; dx < 8; dx++) {
        int g = pc::page_pixel(3, 208 + 8 * digits[i] + dx, dy);
        int want = g == transparent_color ? face : g;
        if (pc::page_pixel(0, x + 8 * i + dx, y + dy) != want) return false;
      }
  return true;
}

}  // namespace tools

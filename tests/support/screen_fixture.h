// Helpers for the screen tests: page snapshots, glyph-cell comparisons against
// the glyph sheet on the font page, panel and outline checks, keyed routines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/keyboard.h"
#include "base/state.h"
#include "graphics/graphics.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "support/harness.h"

namespace screen {

using harness::page_image;
using harness::snapshot;

inline int px(int x, int y) { return pc::page_pixel(0, x, y); }

// Glyph cell of a character on the font page, as the glyph table lays it out.
struct cell {
  int gx, gy;
};
inline bool glyph_of(char ch, cell* c) {
  static const std::string marks = ".:\\<>[]^!?";
  if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  if (ch >= 'A' && ch <= 'Z') return *c = {8 * (ch - 'A'), 0}, true;
  if (ch >= '0' && ch <= '9') return *c = {208 + 8 * (ch - '0'), 0}, true;
  size_t i = marks.find(ch);
  if (ch == 0 || i == std::string::npos) return false;
  return *c = {int(8 * i), 8}, true;
}

// What a glyph pixel `g` drawn with `op` over `under` leaves on the page.
inline int drawn(int g, int under, int op) {
  if (op == op_xor) return g ^ under;
  if (op == op_transparent && g == transparent_color) return under;
  return g;
}

// Whether the 8x7 glyph of `ch` stands at (x, y) of `page` over a face `under`.
inline bool shows_glyph(char ch, int x, int y, int under, int op = op_transparent, int page = 0) {
  cell c;
  if (!glyph_of(ch, &c)) return false;
  for (int dy = 0; dy < 7; dy++)
    for (int dx = 0; dx < 8; dx++)
      if (pc::page_pixel(page, x + dx, y + dy) !=
          drawn(pc::page_pixel(3, c.gx + dx, c.gy + dy), under, op))
        return false;
  return true;
}

// A label without wrapping: glyphs 8 wide, blanks 4, other characters none.
inline bool shows_text(const std::string& text, int x, int y, int under, int op = op_transparent) {
  cell c;
  for (char ch : text) {
    if (ch == ' ') {
      x += 4;
    } else if (glyph_of(ch, &c)) {
      if (!shows_glyph(ch, x, y, under, op)) return false;
      x += 8;
    }
  }
  return true;
}

inline bool shows_number(int value, int x, int y, int under) {
  char s[4] = {char('0' + value / 100), char('0' + value / 10 % 10), char('0' + value % 10), 0};
  return shows_text(s, x, y, under);
}

// Every pixel of a rectangle outline on page 0 has `colour`.
inline bool outline_is(int x1, int y1, int x2, int y2, int colour) {
  for (int x = x1; x <= x2; x++)
    if (px(x, y1) != colour || px(x, y2) != colour) return false;
  for (int y = y1; y <= y2; y++)
    if (px(x1, y) != colour || px(x2, y) != colour) return false;
  return true;
}

// A panel's four edges with the corners as the drawing order leaves them:
// top-left in the top colour, top-right in the right one, bottom in bottom.
inline void expect_panel(int x1, int y1, int x2, int y2, int l, int t, int r, int b) {
  SCOPED_TRACE(testing::Message() << "panel " << x1 << "," << y1 << "-" << x2 << "," << y2);
  EXPECT_EQ(px(x1, y1), t);
  EXPECT_EQ(px(x2, y1), r);
  EXPECT_EQ(px(x1, y2), b);
  EXPECT_EQ(px(x2, y2), b);
  for (int y = y1 + 1; y < y2; y++) {
    ASSERT_EQ(px(x1, y), l) << y;
    ASSERT_EQ(px(x2, y), r) << y;
  }
  for (int x = x1 + 1; x < x2; x++) {
    ASSERT_EQ(px(x, y1), t) << x;
    ASSERT_EQ(px(x, y2), b) << x;
  }
}
inline void expect_raised(int x1, int y1, int x2, int y2) {
  expect_panel(x1, y1, x2, y2, 26, 27, 20, 22);
}
inline void expect_sunken(int x1, int y1, int x2, int y2) {
  expect_panel(x1, y1, x2, y2, 20, 22, 27, 26);
}

// Writes cell pixel (x, y) as the editor keeps it: its square in the edit
// window and its preview pixel.
inline void set_cell(int x, int y, int colour) {
  select_draw_page(screen_page);
  draw_rect(int16_t(9 + 5 * x), int16_t(32 + 5 * y), int16_t(12 + 5 * x), int16_t(35 + 5 * y),
            int16_t(colour), 1, op_copy);
  put_pixel(int16_t(182 + x), int16_t(4 + y), int16_t(colour), op_copy);
}

// Runs a routine that reads keys, with keys scheduled from now (or from just
// after `after`); fails instead of hanging when it does not return within a
// minute of virtual time after them.
template <typename F>
void with_keys(const std::string& lines, F&& routine, pc::ns_t after = 0) {
  uint32_t delay_ms = after > pc::now() ? uint32_t((after - pc::now()) / 1'000'000 + 1) : 0;
  harness::run_with_keys(lines, routine, "the routine", delay_ms);
}

// Collects the editor's standard output and the speaker's changes.
struct capture : pc::host_hooks {
  std::string out;
  std::vector<pc::speaker_state> tones;
  void std_out(const char* data, size_t n) override { out.append(data, n); }
  void speaker(bool on, double hz) override { tones.push_back({on, hz}); }
};

}  // namespace screen

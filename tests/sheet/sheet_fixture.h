// Set-up for the sheet editor tests: a booted editor with a patterned sheet
// and stamp, runs of sheet_editor under scheduled keys, and expected sheet
// pages built from the picture plus the XOR overlays known to be on it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/keyboard.h"
#include "base/state.h"
#include "graphics/graphics.h"
#include "platform/machine.h"
#include "platform/speaker_log.h"
#include "sheet/sheet.h"
#include "support/harness.h"

namespace sheet_test {

using harness::page_image;
using harness::snapshot;

// Distinct values in every 32x32 region, so that moved or combined pixels show.
inline int picture(int x, int y) { return (x * 7 + y * 13 + (x / 32) * 41) % 251 + 1; }
// The stamp: a background of colour 0 (the transparent colour at start)
// around non-zero pixels.
inline int stamp_pixel(int x, int y) { return (x + y) % 3 == 0 ? 0 : (x * 5 + y * 11) % 97 + 130; }

inline void paint_sheet() {
  select_draw_page(sheet_page);
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++)
      put_pixel(int16_t(x), int16_t(y), int16_t(picture(x, y)), op_copy);
  select_draw_page(screen_page);
}

// The stamp is taken from the preview at (182, 4) on entry.
inline void paint_preview() {
  select_draw_page(screen_page);
  for (int y = 0; y < cell_h; y++)
    for (int x = 0; x < cell_w; x++)
      put_pixel(int16_t(182 + x), int16_t(4 + y), int16_t(stamp_pixel(x, y)), op_copy);
}

inline page_image painted_picture() {
  page_image p(320 * 200);
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) p[y * 320 + x] = uint8_t(picture(x, y));
  return p;
}

// The XOR figures as the editor draws them, applied to an image.
inline void xor_px(page_image& img, int x, int y, int c) { img[y * 320 + x] ^= uint8_t(c); }
inline void xor_frame(page_image& img, int x, int y, int w, int h) {
  for (int i = x; i < x + w; i++) xor_px(img, i, y, 15), xor_px(img, i, y + h - 1, 15);
  for (int j = y; j < y + h; j++) xor_px(img, x, j, 15), xor_px(img, x + w - 1, j, 15);
}
inline void xor_stamp(page_image& img, int x, int y) {
  for (int j = 0; j < cell_h; j++)
    for (int i = 0; i < cell_w; i++) xor_px(img, x + i, y + j, stamp_pixel(i, j));
}
// A slot digit: the 8x7 glyph of the font page, XOR-ed.
inline void xor_digit(page_image& img, int d, int x, int y) {
  for (int j = 0; j < 7; j++)
    for (int i = 0; i < 8; i++) xor_px(img, x + i, y + j, pc::page_pixel(3, 208 + 8 * d + i, j));
}
inline void xor_mark(page_image& img, int slot, int x, int y) {
  xor_digit(img, slot, x + 2, y + 2);
  xor_frame(img, x, y, cell_w, cell_h);
}

// Keys start this long after the call, once entry has drawn the cursor.
constexpr uint32_t keys_start_ms = 200;

// Runs sheet_editor with keys scheduled from now; fails instead of hanging
// if it does not return within a minute of virtual time after the keys.
inline void run_sheet(const std::string& lines) {
  pc::ns_t end = harness::run_with_keys(lines, sheet_editor, "the sheet editor", keys_start_ms);
  // Let the rest of the keys go by, so that none reaches the next call.
  if (pc::now() < end) pc::run_until(end + 100'000'000);
}

// Calls `fn` on the editor's thread `ms` milliseconds after the keys of the
// next run_sheet start (while the editor sits in its pass delay, if nothing
// else is going on).
template <typename F>
void at_ms(uint32_t ms, F fn) {
  pc::schedule(pc::now() + pc::ns_t(keys_start_ms + ms) * 1'000'000, fn);
}

// The tones played, in Hz rounded to 100 (the timer divisor rounds them).
inline std::vector<int> tones() {
  std::vector<int> hz;
  for (const pc::tone& t : pc::tone_log()) hz.push_back(int(std::lround(t.hz / 100) * 100));
  return hz;
}

using harness::times;

struct SheetTest : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(harness::boot());
    // The stamp image stays shown for 2.7 s, so mid-run checks know it is on.
    blink_ticks = 50;
    paint_sheet();
    paint_preview();
    pc::clear_tone_log();
  }
};

// The mark list's tests: 16x16 cells on the sheet page, marks set as M does.
struct SheetMarksTest : SheetTest {
  void SetUp() override {
    SheetTest::SetUp();
    cell_w = cell_h = 16;
    set_pages(sheet_page, sheet_page);
  }
  // M at (x, y), as the sheet editor calls it.
  void m(int16_t x, int16_t y) {
    sheet_x = x;
    sheet_y = y;
    toggle_mark();
  }
};

}  // namespace sheet_test

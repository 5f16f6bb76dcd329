// The colour dialogs on a booted editor: colour change, RGB change, clear,
// convert and transparent colour.
#include <gtest/gtest.h>

#include "colour/colour.h"
#include "sheet/sheet.h"
#include "shell/main_screen.h"
#include "shell/text.h"
#include "tools_fixture.h"

using namespace tools;

namespace {

struct ColourDialogs : ::testing::Test {
  void SetUp() override { harness::boot(); }
};

TEST_F(ColourDialogs, ColourChangePicksFromTheTable) {
  with_keys(repeat("tap Right", 5) + repeat("tap Down", 3) + "tap Enter\n", colour_change);
  EXPECT_EQ(cur_color, 53);
  EXPECT_EQ(table_col, 5);
  EXPECT_EQ(table_row, 3);
  for (int y = 5; y <= 25; y++)
    for (int x = 276; x <= 314; x++) ASSERT_EQ(pc::page_pixel(0, x, y), 53) << x << "," << y;
  EXPECT_TRUE(shows_number(53, 292, 30, 24));
  // The table mark stands at the new place, drawn in 15.
  EXPECT_EQ(pc::page_pixel(0, 184 + 8 * 5, 66 + 8 * 3), 15);
  EXPECT_EQ(unsaved, 0);
}

TEST_F(ColourDialogs, EscLeavesEverythingAsItWas) {
  page_image before = snapshot(0);
  with_keys(repeat("tap Right", 5) + "tap Down\ntap Esc\n", colour_change);
  EXPECT_EQ(cur_color, 0);
  EXPECT_EQ(table_col, 0);
  EXPECT_EQ(table_row, 0);
  EXPECT_EQ(snapshot(0), before);
}

TEST_F(ColourDialogs, RgbChangeStepsClampsAndRestoresOnEsc) {
  set_dac_color(100, 61, 3, 30);
  int seen[3] = {};
  std::string keys =
      "press Alt\ntap Right\nrelease Alt\ntap Down\npress Alt\ntap Left\nrelease Alt\n"
      "tap Down\ntap Right\n";
  pc::ns_t t = harness::keys(keys);
  pc::schedule(t, [&] {
    for (int c = 0; c < 3; c++) seen[c] = pc::dac_entry(100, c);
  });
  with_keys(
      "tap Esc\n", [] { rgb_change(100); }, t);
  EXPECT_EQ(seen[0], 63);  // 61 + 5 clamped
  EXPECT_EQ(seen[1], 0);   // 3 - 5 clamped
  EXPECT_EQ(seen[2], 31);
  EXPECT_EQ(pc::dac_entry(100, 0), 61);
  EXPECT_EQ(pc::dac_entry(100, 1), 3);
  EXPECT_EQ(pc::dac_entry(100, 2), 30);
  EXPECT_EQ(unsaved, 0);
}

TEST_F(ColourDialogs, RgbChangeEnterKeepsTheEntryAndMarksUnsaved) {
  set_dac_color(7, 10, 20, 30);
  page_image before = snapshot(0);
  with_keys("tap Right\ntap Right\ntap Enter\n", [] { rgb_change(7); });
  EXPECT_EQ(pc::dac_entry(7, 0), 12);
  EXPECT_EQ(unsaved, 1);
  EXPECT_EQ(snapshot(0), before);  // the window is gone again
}

TEST_F(ColourDialogs, ClearColourFillsTheWholeCellAndKeepsTheGrid) {
  fill_pattern();
  page_image before = snapshot(0);
  with_keys(repeat("tap Right", 7) + "tap Enter\n", clear_colour);
  page_image after = snapshot(0);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      ASSERT_EQ(square(x, y), 7);
      ASSERT_EQ(preview(x, y), 7);
    }
  // Grid lines keep grid colour 0, except under the cursor mark at (0, 0).
  for (int y = 37; y <= 191; y++) ASSERT_EQ(pc::page_pixel(0, 8 + 5 * 7, y), 0);
  EXPECT_EQ(grid_color, 0);
  EXPECT_EQ(cursor_mark_color, 15);
  EXPECT_EQ(unsaved, 1);
  EXPECT_EQ(clear_pos.col, 7);
  // Nothing outside the edit window and the preview changed.
  EXPECT_EQ(changes_outside(before, after, {{8, 31, 168, 191}, {182, 4, 213, 35}}), 0);
}

TEST_F(ColourDialogs, ClearColourOfASmallCellTouchesOnlyThatCell) {
  cell_w = 4;
  cell_h = 8;
  select_draw_page(screen_page);
  draw_edit_frame();
  draw_cursor_mark();
  page_image before = snapshot(0);
  with_keys("tap Right\ntap Right\ntap Enter\n", clear_colour);
  page_image after = snapshot(0);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 4; x++) {
      ASSERT_EQ(square(x, y), 2);
      ASSERT_EQ(preview(x, y), 2);
    }
  EXPECT_EQ(changes_outside(before, after, {{8, 31, 28, 71}, {182, 4, 185, 11}}), 0);
}

TEST_F(ColourDialogs, ConvertReplacesOnlyTheColourUnderTheCursor) {
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) set_cell(x, y, (x + y) % 2 ? 9 : 3);
  with_keys(repeat("tap Right", 12) + "tap Enter\n", [] { convert_colour(3); });
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      int want = (x + y) % 2 ? 9 : 12;
      ASSERT_EQ(square(x, y), want);
      ASSERT_EQ(preview(x, y), want);
    }
  EXPECT_EQ(unsaved, 1);
  EXPECT_EQ(cur_color, 0);  // the main table position is not touched
}

TEST_F(ColourDialogs, TransparentColourRepaintsTheGlyphBackgrounds) {
  page_image font = snapshot(3);
  select_draw_page(screen_page);
  draw_rect(0, 100, 100, 110, 24, 1, op_copy);
  draw_text("AZ09[?", 2, 102, screen_page, op_transparent);
  page_image text_before = snapshot(0);
  with_keys(repeat("tap Right", 5) + "tap Enter\n", set_transparent_colour);
  EXPECT_EQ(transparent_color, 5);
  page_image after = snapshot(3);
  for (int y = 0; y < 200; y++) {
    for (int x = 0; x < 320; x++) {
      int was = font[y * 320 + x];
      int want = (y < 16 && was == 0) ? 5 : was;
      ASSERT_EQ(after[y * 320 + x], want) << x << "," << y;
    }
  }
  // Text drawn now looks as before.
  select_draw_page(screen_page);
  draw_rect(0, 100, 100, 110, 24, 1, op_copy);
  draw_text("AZ09[?", 2, 102, screen_page, op_transparent);
  EXPECT_EQ(snapshot(0), text_before);
}

TEST_F(ColourDialogs, TransparentStampSkipsTheNewTransparentColour) {
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) set_cell(x, y, x < 16 ? 5 : 9);
  fill_page(sheet_page, 77);
  with_keys(repeat("tap Right", 5) + "tap Enter\n", set_transparent_colour);
  with_keys("wait 200\ntap T\ntap Esc\n", sheet_editor);  // after the entry
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++)
      ASSERT_EQ(pc::page_pixel(1, x, y), x < 16 ? 77 : 9) << x << "," << y;
  EXPECT_EQ(pc::page_pixel(1, 40, 40), 77);
}

// Every colour dialog without memory for its saved block: nothing opens, the
// screen and the state are as before, the opening key's flag stays set.
TEST_F(ColourDialogs, NoMemoryLeavesTheScreenAsBefore) {
  struct tool {
    void (*open)();
    int key;
  };
  const tool tools_[] = {
      {colour_change, sc_c},
      {[] { rgb_change(5); }, sc_r},
      {clear_colour, sc_a},
      {[] { convert_colour(0); }, sc_f3},
      {set_transparent_colour, sc_f4},
  };
  exhaust_memory();
  for (const tool& t : tools_) {
    page_image before = snapshot(0);
    key_down[t.key] = 1;
    t.open();
    EXPECT_EQ(snapshot(0), before);
    EXPECT_EQ(key_down[t.key], 1);
    key_down[t.key] = 0;
  }
  EXPECT_EQ(transparent_color, 0);
  EXPECT_EQ(unsaved, 0);
}

}  // namespace

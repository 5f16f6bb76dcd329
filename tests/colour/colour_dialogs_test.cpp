// The colour dialogs on a booted editor: colour change, RGB change, clear,
// convert and transparent colour.
#include <gtest/gtest.h>

#include "base/text.h"
#include "colour/colour.h"
#include "sheet/sheet.h"
#include "shell/main_screen.h"
#include "support/tools_fixture.h"

using namespace tools;

namespace {

struct ColourDialogs : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(harness::boot()); }
};

TEST_F(ColourDialogs, ColourChangePicksFromTheTable) {
  with_keys(harness::times(5, "tap Right") + harness::times(3, "tap Down") + "tap Enter\n",
            colour_change);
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
  with_keys(harness::times(5, "tap Right") + "tap Down\ntap Esc\n", colour_change);
  EXPECT_EQ(cur_color, 0);
  EXPECT_EQ(table_col, 0);
  EXPECT_EQ(table_row, 0);
  EXPECT_TRUE(harness::same_page(snapshot(0), before));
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
  EXPECT_TRUE(harness::same_page(snapshot(0), before));  // the window is gone again
}

TEST_F(ColourDialogs, ClearColourFillsTheWholeCellAndKeepsTheGrid) {
  fill_pattern();
  page_image before = snapshot(0);
  with_keys(harness::times(7, "tap Right") + "tap Enter\n", clear_colour);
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
  with_keys(harness::times(12, "tap Right") + "tap Enter\n", [] { convert_colour(3); });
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
  with_keys(harness::times(5, "tap Right") + "tap Enter\n", set_transparent_colour);
  EXPECT_EQ(transparent_color, 5);
  EXPECT_EQ(unsaved, 0);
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
  EXPECT_TRUE(harness::same_page(snapshot(0), text_before));
}

TEST_F(ColourDialogs, TransparentStampSkipsTheNewTransparentColour) {
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) set_cell(x, y, x < 16 ? 5 : 9);
  fill_page(sheet_page, 77);
  with_keys(harness::times(5, "tap Right") + "tap Enter\n", set_transparent_colour);
  with_keys("wait 200\ntap T\ntap Esc\n", sheet_editor);  // after the entry
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++)
      ASSERT_EQ(pc::page_pixel(1, x, y), x < 16 ? 77 : 9) << x << "," << y;
  EXPECT_EQ(pc::page_pixel(1, 40, 40), 77);
}

// R inside colour change edits the entry under the marker; the key that
// closes RGB change leaves colour change open, and colour change's own
// confirm then takes the marked colour.
TEST_F(ColourDialogs, RInsideColourChangeEditsTheMarkedEntry) {
  set_dac_color(35, 10, 20, 30);
  page_image window_before{}, window_after_esc{};
  int frame_row0[4] = {}, frame_row1[5] = {};
  bool numbers_rgb = false, numbers_after_down = false;
  // Column 3, row 2: colour 35.
  pc::ns_t t = harness::keys(harness::times(3, "tap Right") + harness::times(2, "tap Down"));
  pc::schedule(t, [&] { window_before = snapshot(0); });
  t = harness::keys("tap R\ntap Right\n", uint32_t((t - pc::now()) / 1'000'000 + 1));
  pc::schedule(t, [&] {
    // RGB change's layout: numbers after the "[" at 128, the frame around
    // row 0 drawn again after the number panel covered its bottom line.
    numbers_rgb = shows_number(11, 128, 114, 24) && shows_number(20, 128, 124, 24) &&
                  shows_number(30, 128, 134, 24) && shows_number(35, 106, 147, 23);
    frame_row0[0] = pc::page_pixel(0, 100, 112);
    frame_row0[1] = pc::page_pixel(0, 140, 122);
    frame_row0[2] = pc::page_pixel(0, 22, 117);
    frame_row0[3] = pc::page_pixel(0, 155, 117);
  });
  t = harness::keys("tap Down\ntap Left\n", uint32_t((t - pc::now()) / 1'000'000 + 1));
  pc::schedule(t, [&] {
    numbers_after_down = shows_number(11, 128, 114, 24) && shows_number(19, 128, 124, 24);
    frame_row1[0] = pc::page_pixel(0, 100, 112);  // row 0's top, erased
    frame_row1[1] = pc::page_pixel(0, 22, 117);   // row 0's left, erased
    frame_row1[2] = pc::page_pixel(0, 100, 122);
    frame_row1[3] = pc::page_pixel(0, 100, 132);
    frame_row1[4] = pc::page_pixel(0, 22, 127);
  });
  t = harness::keys("tap Esc\n", uint32_t((t - pc::now()) / 1'000'000 + 1));
  int after_esc[3] = {};
  pc::schedule(t, [&] {
    window_after_esc = snapshot(0);
    for (int c = 0; c < 3; c++) after_esc[c] = pc::dac_entry(35, c);
  });
  t = harness::keys("tap R\ntap Right\ntap Right\ntap Enter\n",
                    uint32_t((t - pc::now()) / 1'000'000 + 1));
  int16_t colour_mid = -1, unsaved_mid = -1;
  pc::schedule(t, [&] { colour_mid = cur_color, unsaved_mid = unsaved; });
  with_keys("tap Enter\n", colour_change, t);

  EXPECT_TRUE(numbers_rgb);
  EXPECT_EQ(frame_row0[0], 22);
  EXPECT_EQ(frame_row0[1], 27);
  EXPECT_EQ(frame_row0[2], 20);
  EXPECT_EQ(frame_row0[3], 26);
  EXPECT_TRUE(numbers_after_down);
  EXPECT_EQ(frame_row1[0], 24);
  EXPECT_EQ(frame_row1[1], 24);
  EXPECT_EQ(frame_row1[2], 22);
  EXPECT_EQ(frame_row1[3], 27);
  EXPECT_EQ(frame_row1[4], 20);
  // Esc in RGB change: the entry and colour change's window as they were.
  EXPECT_EQ(after_esc[0], 10);
  EXPECT_EQ(after_esc[1], 20);
  EXPECT_EQ(after_esc[2], 30);
  EXPECT_TRUE(window_after_esc == window_before);
  // Enter in RGB change keeps the entry; colour change is still open.
  EXPECT_EQ(colour_mid, 0);
  EXPECT_EQ(unsaved_mid, 1);
  EXPECT_EQ(pc::dac_entry(35, 0), 12);
  EXPECT_EQ(pc::dac_entry(35, 1), 20);
  EXPECT_EQ(cur_color, 35);
  EXPECT_EQ(table_col, 3);
  EXPECT_EQ(table_row, 2);
  EXPECT_EQ(pc::dac_entry(0, 0), 0);  // cur_color's entry is not the one edited
}

// Colour change leaves R's flag alone: while R is still held, RGB change
// opens again as soon as the Esc that closed it is consumed.
TEST_F(ColourDialogs, HeldRReopensRgbChangeInColourChange) {
  int top_line = -1;
  pc::ns_t t = harness::keys("press R\nwait 150\ntap Esc\nwait 100\n");
  pc::schedule(t, [&] { top_line = pc::page_pixel(0, 100, 112); });
  with_keys("release R\ntap Esc\ntap Esc\n", colour_change, t);
  EXPECT_EQ(top_line, 22);  // the channel frame of a fresh RGB change
  EXPECT_EQ(cur_color, 0);
}

// Up at row 0 and Left at column 0 wrap; the panel shows the entry under the
// marker: bars v + 1 pixels long, the numbers at x 125, the colour number.
TEST_F(ColourDialogs, PickerWrapsAndThePanelFollowsTheMarker) {
  set_dac_color(240, 63, 0, 32);
  int bars[3] = {};
  bool numbers = false;
  int swatch = -1, marker_at_0_15 = -1, marker_at_15_15 = -1, left_behind = -1;
  pc::ns_t t = harness::keys("tap Up\n");
  pc::schedule(t, [&] {
    for (int i = 0; i < 3; i++) {
      int n = 0;
      while (n < 64 && pc::page_pixel(0, 52 + n, 117 + 10 * i) == 15) n++;
      bars[i] = pc::page_pixel(0, 52 + n, 117 + 10 * i) == 0 || n == 64 ? n : -1;
    }
    numbers = shows_number(63, 125, 114, 24) && shows_number(0, 125, 124, 24) &&
              shows_number(32, 125, 134, 24) && shows_number(240, 106, 147, 23);
    swatch = pc::page_pixel(0, 90, 100);
    marker_at_0_15 = pc::page_pixel(0, 184, 190);
  });
  t = harness::keys("tap Left\n", uint32_t((t - pc::now()) / 1'000'000 + 1));
  pc::schedule(t, [&] {
    marker_at_15_15 = pc::page_pixel(0, 304, 190);
    left_behind = pc::page_pixel(0, 184, 190);
  });
  with_keys("tap Right\ntap Right\ntap Down\ntap Esc\n", clear_colour, t);
  EXPECT_EQ(bars[0], 64);
  EXPECT_EQ(bars[1], 1);
  EXPECT_EQ(bars[2], 33);
  EXPECT_TRUE(numbers);
  EXPECT_EQ(swatch, 240);
  EXPECT_EQ(marker_at_0_15, 15);
  EXPECT_EQ(marker_at_15_15, 15);
  EXPECT_EQ(left_behind, 0);
  EXPECT_EQ(clear_pos.col, 0);  // Esc: the position of the opening
  EXPECT_EQ(clear_pos.row, 0);
}

// The three tools with markers of their own: a confirm keeps the marker's
// place for the next opening, Esc puts it back and leaves the screen as it
// was, and the main table mark stays where it is.
TEST_F(ColourDialogs, ToolMarkersAreKeptByAConfirmOnly) {
  struct tool {
    void (*open)();
    table_pos* pos;
    const char* confirm;
  };
  const tool tools_[] = {
      {clear_colour, &clear_pos, "A"},
      {[] { convert_colour(200); }, &convert_pos, "F3"},
      {set_transparent_colour, &tpset_pos, "F4"},
  };
  for (const tool& t : tools_) {
    SCOPED_TRACE(t.confirm);
    with_keys(
        harness::times(3, "tap Right") + harness::times(2, "tap Down") + "tap " + t.confirm + "\n",
        t.open);
    EXPECT_EQ(t.pos->col, 3);
    EXPECT_EQ(t.pos->row, 2);
    EXPECT_EQ(table_col, 0);
    EXPECT_EQ(table_row, 0);
    EXPECT_EQ(cur_color, 0);
    page_image before = snapshot(0);
    int marker = -1, main_mark = -1;
    bool panel = false;
    pc::ns_t at = harness::keys("wait 100\n");
    pc::schedule(at, [&] {
      marker = pc::page_pixel(0, 184 + 24, 66 + 16);
      main_mark = pc::page_pixel(0, 184, 66);
      panel = shows_number(35, 106, 147, 23);
    });
    with_keys("tap Left\ntap Up\ntap Esc\n", t.open, at);
    EXPECT_EQ(marker, 15);  // reopened at the confirmed place
    EXPECT_EQ(main_mark, 0);
    EXPECT_TRUE(panel);
    EXPECT_EQ(t.pos->col, 3);
    EXPECT_EQ(t.pos->row, 2);
    EXPECT_TRUE(harness::same_page(snapshot(0), before));
    key_down[sc_esc] = 0;
  }
}

// With Left Shift held the picker leaves the arrow's flag set and steps on
// every pass; without it a held arrow steps once before the typematic repeat.
TEST_F(ColourDialogs, LeftShiftMakesAHeldArrowStepEveryPass) {
  with_keys("press Right\nwait 300\nrelease Right\ntap Enter\n", [] { convert_colour(200); });
  EXPECT_EQ(convert_pos.col, 1);
  EXPECT_EQ(convert_pos.row, 0);
  with_keys("press LShift\npress Down\nwait 200\nrelease Down\nrelease LShift\ntap Enter\n",
            [] { convert_colour(200); });
  EXPECT_EQ(convert_pos.col, 1);
  EXPECT_GT(convert_pos.row, 1);
}

// RGB change: Up on the red row and Down on the blue row do nothing and leave
// their flags set; a move between rows clears the flag.
TEST_F(ColourDialogs, RgbChangeRowKeysAtTheEnds) {
  int16_t up_at_red = -1, down_moved = -1, down_at_blue = -1;
  pc::ns_t t = harness::keys("press Up\nwait 100\n");
  pc::schedule(t, [&] { up_at_red = key_down[sc_up]; });
  t = harness::keys("release Up\npress Down\nwait 100\n",
                    uint32_t((t - pc::now()) / 1'000'000 + 1));
  pc::schedule(t, [&] { down_moved = key_down[sc_down]; });
  t = harness::keys("release Down\ntap Down\npress Down\nwait 100\n",
                    uint32_t((t - pc::now()) / 1'000'000 + 1));
  pc::schedule(t, [&] { down_at_blue = key_down[sc_down]; });
  set_dac_color(9, 1, 2, 3);
  with_keys(
      "release Down\ntap Right\ntap Enter\n", [] { rgb_change(9); }, t);
  EXPECT_EQ(up_at_red, 1);
  EXPECT_EQ(down_moved, 0);
  EXPECT_EQ(down_at_blue, 1);
  EXPECT_EQ(pc::dac_entry(9, 0), 1);
  EXPECT_EQ(pc::dac_entry(9, 1), 2);
  EXPECT_EQ(pc::dac_entry(9, 2), 4);  // the blue row was the one changed
}

// The flags each way out clears: a confirm consumes Space, Enter and the
// dialog's own key, RGB change also Esc; the picker dialogs leave Esc set.
// The key is still held when the dialog returns.
TEST_F(ColourDialogs, ExitsClearTheFlagsTheyConsumed) {
  struct {
    void (*open)();
    const char* key;
    int scan;
    int16_t want;
  } cases[] = {
      {colour_change, "Enter", sc_enter, 0},
      {colour_change, "Space", sc_space, 0},
      {colour_change, "C", sc_c, 0},
      {colour_change, "Esc", sc_esc, 1},
      {clear_colour, "A", sc_a, 0},
      {clear_colour, "Esc", sc_esc, 1},
      {[] { convert_colour(200); }, "F3", sc_f3, 0},
      {[] { convert_colour(200); }, "Space", sc_space, 0},
      {set_transparent_colour, "F4", sc_f4, 0},
      {set_transparent_colour, "Enter", sc_enter, 0},
      {[] { rgb_change(9); }, "Enter", sc_enter, 0},
      {[] { rgb_change(9); }, "Space", sc_space, 0},
      {[] { rgb_change(9); }, "Esc", sc_esc, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    with_keys(std::string("wait 50\npress ") + c.key + "\nwait 300\nrelease " + c.key + "\n",
              c.open);
    EXPECT_EQ(key_down[c.scan], c.want);
    pc::run_until(pc::now() + 500'000'000);
    key_down[sc_esc] = 0;
  }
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
  // The tools' own markers stand apart from the main mark, so a marker left
  // behind shows.
  clear_pos = {3, 2};
  convert_pos = {7, 9};
  tpset_pos = {15, 15};
  harness::exhaust_memory();
  for (const tool& t : tools_) {
    page_image before = snapshot(0);
    key_down[t.key] = 1;
    t.open();
    EXPECT_TRUE(harness::same_page(snapshot(0), before));
    EXPECT_EQ(key_down[t.key], 1);
    key_down[t.key] = 0;
  }
  EXPECT_EQ(transparent_color, 0);
  EXPECT_EQ(unsaved, 0);
}

}  // namespace

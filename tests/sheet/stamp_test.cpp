// The sheet editor's cursor and stamping: wrap and clamp, the raster ops,
// refused stamps over marks, pick-up, undo, palette memory, taking the cell.
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

using SheetStamp = SheetTest;

// One row of the wrap table: the position to start from, the key tapped once, and the position the
// sheet editor must leave in sheet_x and sheet_y.
struct wrap_case {
  int16_t x, y;
  const char* key;
  int16_t want_x, want_y;
};

TEST_F(SheetStamp, CursorWrapsAtEachEdgeOfTheSheet) {
  // With a 32x32 cell the last places that fit are x 288 (320 - 32) and y 168 (200 - 32). One tap
  // moves 4 pixels, so Right from 284 stops at 288, and only a further Right from 288 goes round
  // to 0.
  const wrap_case cases[] = {
      {288, 0, "Right", 0, 0}, {0, 0, "Up", 0, 168},      {0, 0, "Left", 288, 0},
      {0, 168, "Down", 0, 0},  {284, 4, "Right", 288, 4}, {4, 164, "Down", 4, 168},
  };
  const page_image pic = painted_picture();
  for (const wrap_case& c : cases) {
    SCOPED_TRACE(c.key + std::string(" from ") + std::to_string(c.x) + "," + std::to_string(c.y));
    sheet_x = c.x;
    sheet_y = c.y;
    page_image seen;
    // This has to be scheduled before run_sheet, because both count from the current virtual time.
    // The snapshot is taken 300 ms after the keys start, while the editor still runs and its
    // overlays are on the sheet.
    at_ms(300, [&] { seen = snapshot(sheet_page); });
    run_sheet(std::string("tap ") + c.key + "\nwait 200\ntap Esc\n");
    EXPECT_EQ(sheet_x, c.want_x);
    EXPECT_EQ(sheet_y, c.want_y);
    // Mid-run: the picture with the stamp image and frame at the new place.
    page_image want = pic;
    // Stamp and frame are both XOR-ed, so their order does not matter. Where the stamp is 0 the
    // picture shows through, and the frame's four corners are XOR-ed twice, which leaves them
    // unchanged by it.
    xor_stamp(want, c.want_x, c.want_y);
    xor_frame(want, c.want_x, c.want_y, cell_w, cell_h);
    EXPECT_TRUE(harness::same_page(seen, want));
    // After Esc the overlays must have been XOR-ed away again, leaving the bare picture.
    EXPECT_TRUE(harness::same_page(snapshot(sheet_page), pic));
  }
}

TEST_F(SheetStamp, EntryClampsAPositionThatNoLongerFits) {
  // Entry must pull back only what sticks out: 300 + 32 passes 320 and becomes 288, while 284 + 32
  // = 316 still fits and stays, although a step further would be the last place.
  struct {
    int16_t x, y, want_x, want_y;
  } cases[] = {{300, 0, 288, 0}, {284, 168, 284, 168}, {0, 196, 0, 168}, {316, 180, 288, 168}};
  for (const auto& c : cases) {
    sheet_x = c.x;
    sheet_y = c.y;
    run_sheet("tap Esc\n");
    EXPECT_EQ(sheet_x, c.want_x) << c.x;
    EXPECT_EQ(sheet_y, c.want_y) << c.y;
  }
}

// Each raster op combines the stamp into the 32x32 rectangle at (64, 32).
TEST_F(SheetStamp, RasterOpsCombineTheStampWithTheSheet) {
  // Each case pairs the keys with a function giving the expected pixel from the old sheet pixel
  // and the stamp pixel. At (65, 32) these are 201 and 135, so copy gives 135, O gives 207, A
  // gives 129 and X gives 78. At (64, 32) the stamp is 0, so T keeps the sheet's 194 while Space
  // writes 0.
  struct op_case {
    const char* keys;
    int (*result)(int sheet, int stamp);
  } cases[] = {
      {"tap Space\n", [](int, int s) { return s; }},
      {"tap Enter\n", [](int, int s) { return s; }},
      {"tap T\n", [](int p, int s) { return s == 0 ? p : s; }},
      {"tap O\n", [](int p, int s) { return p | s; }},
      {"tap A\n", [](int p, int s) { return p & s; }},
      {"tap X\n", [](int p, int s) { return p ^ s; }},
      {"tap X\nwait 100\ntap X\n", [](int p, int) { return p; }},
  };
  for (const op_case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The case before has changed the sheet and set unsaved; both are put back so that each case
    // is judged alone.
    paint_sheet();
    unsaved = 0;
    sheet_x = 64;
    sheet_y = 32;
    run_sheet(std::string(c.keys) + "wait 100\ntap Esc\n");
    // This holds for the double X as well: the pixels are back to the picture, but the work still
    // counts as unsaved.
    EXPECT_EQ(unsaved, 1);
    page_image want = painted_picture();
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 32; x++)
        want[(32 + y) * 320 + 64 + x] =
            uint8_t(c.result(picture(64 + x, 32 + y), stamp_pixel(x, y)));
    EXPECT_TRUE(harness::same_page(snapshot(sheet_page), want));
  }
}

// A 16x16 mark at (64, 32): a stamp right beside it is written, one sharing
// a 4x4 corner or a 4-pixel strip is refused with the 1000 Hz tone.
TEST_F(SheetStamp, AStampOverAMarkIsRefused) {
  // The mark covers x 64 to 79 and y 32 to 47. Four taps of 4 pixels reach 80, the first free
  // column; three taps reach only 76, so a stamp at (76, 44) shares x 76 to 79 and y 44 to 47.
  // From the left, a stamp at 52 ends at 67 and shares x 64 to 67.
  struct {
    const char* moves;
    int16_t x, y;
    bool refused;
  } cases[] = {
      {"tap Right\ntap Right\ntap Right\ntap Right\n", 80, 32, false},
      {"tap Down\ntap Down\ntap Down\ntap Down\n", 64, 48, false},
      {"tap Up\ntap Up\ntap Up\ntap Up\n", 64, 16, false},
      {"tap Right\ntap Right\ntap Right\ntap Down\ntap Down\ntap Down\n", 76, 44, true},
      {"tap Left\ntap Left\ntap Left\n", 52, 32, true},
      {"", 64, 32, true},
  };
  cell_w = cell_h = 16;
  paint_preview();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moves);
    paint_sheet();
    unsaved = 0;
    sheet_x = 64;
    sheet_y = 32;
    // The whole tone log is compared for each case, so tones of earlier cases must not be left in
    // it.
    pc::clear_tone_log();
    run_sheet(std::string("tap M\n") + c.moves + "tap Space\nwait 100\ntap Esc\n");
    // The overlap depends on the exact place, so the test stops here if the taps led elsewhere.
    ASSERT_EQ(sheet_x, c.x);
    ASSERT_EQ(sheet_y, c.y);
    // Expected in the refused cases too, where no stamp is written to the sheet.
    EXPECT_EQ(unsaved, 1);
    page_image want = painted_picture();
    if (!c.refused)
      for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) want[(c.y + y) * 320 + c.x + x] = uint8_t(stamp_pixel(x, y));
    EXPECT_TRUE(harness::same_page(snapshot(sheet_page), want));
    // Setting the mark sounds 2000 Hz, so that tone comes first in every case; only a refusal adds
    // the 1000 Hz one.
    std::vector<int> want_tones = {2000};
    if (c.refused) want_tones.push_back(1000);
    EXPECT_EQ(tones(), want_tones);
  }
}

// C on a marked place picks up the picture without the mark's outline or
// digit; Space elsewhere writes it; the cell stays as it was.
TEST_F(SheetStamp, PickUpCopiesARegionWithoutTheOverlays) {
  // Kept to show afterwards that picking up a region changes neither the preview nor the edit
  // window.
  const page_image screen = snapshot(screen_page);
  sheet_x = 32;
  sheet_y = 40;
  // Sixteen taps of 4 pixels lead from x 32 to 96, well clear of the mark on 32 to 63, so the
  // stamp is not refused.
  run_sheet("tap M\ntap C\n" + times(16, "tap Right") + "tap Space\nwait 100\ntap Esc\n");
  ASSERT_EQ(sheet_x, 96);
  page_image want = painted_picture();
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) want[(40 + y) * 320 + 96 + x] = uint8_t(picture(32 + x, 40 + y));
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), want));
  EXPECT_TRUE(harness::same_page(snapshot(screen_page), screen));
  EXPECT_EQ(tones(), (std::vector<int>{2000, 2000}));
}

TEST_F(SheetStamp, UndoBringsBackTheSheetAndPaletteOfEntry) {
  uint8_t entry_palette[768];
  read_palette(entry_palette);
  page_image seen;
  // Stamps at two places, the palette turned black by 2, then U.
  at_ms(1100, [&] { seen = snapshot(sheet_page); });
  // X stamps at (0, 0) and Space at (4, 0). One U must take back both stamps and the palette
  // change, yet leave the cursor at x 4.
  run_sheet("tap X\ntap Right\ntap Space\ntap 2\nwait 100\ntap U\nwait 500\ntap Esc\n");
  page_image want = painted_picture();
  xor_stamp(want, 4, 0);
  xor_frame(want, 4, 0, 32, 32);
  EXPECT_TRUE(harness::same_page(seen, want));  // the cursor is back after U
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), painted_picture()));
  uint8_t now[768];
  read_palette(now);
  EXPECT_TRUE(std::equal(now, now + 768, entry_palette));
  // Undo does not clear the unsaved flag, even though sheet and palette are as they were on entry.
  EXPECT_EQ(unsaved, 1);
}

TEST_F(SheetStamp, PaletteMemoryStartsBlackAndLastsBetweenCalls) {
  uint8_t original[768];
  read_palette(original);
  run_sheet("tap 2\nwait 100\ntap Esc\n");
  for (int i = 0; i < 256; i++)
    for (int ch = 0; ch < 3; ch++) ASSERT_EQ(pc::dac_entry(i, ch), 0) << i;
  // The black palette is replaced by the original, which key 1 then stores. Colour 7 is changed
  // afterwards, so that key 2 in a third call has something to bring back.
  load_palette(original);
  run_sheet("tap 1\nwait 100\ntap Esc\n");
  set_dac_color(7, 63, 0, 63);
  run_sheet("tap 2\nwait 100\ntap Esc\n");
  uint8_t now[768];
  read_palette(now);
  EXPECT_TRUE(std::equal(now, now + 768, original));
}

TEST_F(SheetStamp, TakingTheCellFillsPreviewAndEditWindow) {
  sheet_x = 64;
  sheet_y = 32;
  cell_w = 16;
  cell_h = 8;
  // E ends the editor by itself, so no Esc follows. The mark set just before checks that its
  // overlay does not get into the cell taken.
  run_sheet("tap M\ntap E\n");
  EXPECT_EQ(draw_page, screen_page);
  for (int i = 0; i < 10; i++) EXPECT_EQ(mark_x[i], -1);
  EXPECT_EQ(mark_count, 0);
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), painted_picture()));
  for (int y = 0; y < cell_h; y++)
    for (int x = 0; x < cell_w; x++) {
      const int want = picture(64 + x, 32 + y);
      ASSERT_EQ(pc::page_pixel(0, 182 + x, 4 + y), want) << x << "," << y;
      // A cell pixel is a 4x4 square in the edit window, one every 5 pixels from (9, 32); cell
      // pixel (15, 7) starts at (84, 67). The lines between the squares are not checked.
      for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++)
          ASSERT_EQ(pc::page_pixel(0, 9 + 5 * x + i, 32 + 5 * y + j), want) << x << "," << y;
    }
  // The next call takes that cell as its stamp.
  pc::run_until(pc::now() + 300'000'000);
  // The preview still holds the cell taken, and the target at (0, 0) does not touch its source at
  // (64, 32).
  sheet_x = 0;
  sheet_y = 0;
  run_sheet("tap Space\nwait 100\ntap Esc\n");
  for (int y = 0; y < cell_h; y++)
    for (int x = 0; x < cell_w; x++) ASSERT_EQ(pc::page_pixel(1, x, y), picture(64 + x, 32 + y));
}

TEST_F(SheetStamp, EscLeavesAClearedScratchPageAndNoOverlays) {
  sheet_x = 64;
  sheet_y = 32;
  // M is pressed at (64, 32), (68, 32) and (68, 36), places that overlap one another, so any
  // overlay not removed exactly would show in the picture.
  run_sheet("tap M\ntap Right\ntap M\ntap Down\ntap M\nwait 100\ntap Esc\n");
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), painted_picture()));
  EXPECT_TRUE(harness::same_page(snapshot(scratch_page), page_image(320 * 200, 0)));
  EXPECT_EQ(draw_page, screen_page);
  EXPECT_EQ(mark_count, 0);
}

}  // namespace

// The mark list: slot rules of M, N and B, the overlap test, and the XOR
// overlays with slot digits on the sheet page.
#include <filesystem>

#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

struct SheetMarks : SheetMarksTest {
  // The list as (x, y) per slot 0 to 10.
  std::vector<std::pair<int, int>> slots() {
    std::vector<std::pair<int, int>> s;
    for (int i = 0; i <= 10; i++) s.emplace_back(mark_x[i], mark_y[i]);
    return s;
  }
  // The picture with exactly the overlays of the used slots on it.
  page_image with_marks() {
    page_image want = painted_picture();
    for (int i = 0; i <= 9; i++)
      if (mark_x[i] != -1) xor_mark(want, i, mark_x[i], mark_y[i]);
    return want;
  }
};

using P = std::pair<int, int>;
const P none{-1, -1};

TEST_F(SheetMarks, AFreedSlotWaitsUntilTheCountComesBack) {
  m(0, 0);
  m(32, 0);
  m(64, 0);
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), with_marks()));
  m(32, 0);  // removes slot 1
  m(96, 0);  // takes slot 3, not 1
  EXPECT_EQ(mark_count, 4);
  EXPECT_EQ(
      slots(),
      (std::vector<P>{{0, 0}, none, {64, 0}, {96, 0}, none, none, none, none, none, none, none}));
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), with_marks()));
  clear_marks();
  EXPECT_EQ(mark_count, 0);
  EXPECT_EQ(slots(), std::vector<P>(11, none));
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), painted_picture()));
}

TEST_F(SheetMarks, TenHandedOutSlotsTakeNoMoreUntilN) {
  for (int16_t i = 0; i < 10; i++) m(int16_t(32 * i), 0);
  m(32, 0);  // frees slot 1
  m(0, 100);
  EXPECT_EQ(mark_count, 10);
  EXPECT_EQ(mark_x[1], -1);
  EXPECT_EQ(mark_y[1], -1);
  EXPECT_EQ(mark_x[10], -1);
  remove_last_mark();  // slot 9
  EXPECT_EQ(mark_count, 9);
  EXPECT_EQ(mark_x[9], -1);
  m(0, 100);
  EXPECT_EQ(slots()[9], P(0, 100));
  EXPECT_EQ(mark_count, 10);
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), with_marks()));
}

TEST_F(SheetMarks, RemoveLastSkipsFreedSlots) {
  for (int16_t i = 0; i < 5; i++) m(int16_t(32 * i), 32);
  for (int16_t i = 1; i <= 3; i++) m(int16_t(32 * i), 32);
  ASSERT_EQ(mark_count, 5);
  remove_last_mark();
  EXPECT_EQ(mark_count, 4);
  EXPECT_EQ(mark_x[4], -1);
  EXPECT_EQ(mark_x[0], 0);
  remove_last_mark();
  EXPECT_EQ(mark_count, 0);
  EXPECT_EQ(slots(), std::vector<P>(11, none));
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), painted_picture()));
  remove_last_mark();  // an empty list stays empty
  EXPECT_EQ(mark_count, 0);
  m(8, 8);  // and the next mark takes slot 0
  EXPECT_EQ(slots()[0], P(8, 8));
}

TEST_F(SheetMarks, EmptyingForTheFileDialogsDrawsNothing) {
  m(0, 0);
  m(40, 40);
  const page_image drawn = snapshot(sheet_page);
  empty_mark_list();
  EXPECT_EQ(mark_count, 0);
  EXPECT_EQ(slots(), std::vector<P>(11, none));
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), drawn));
}

TEST_F(SheetMarks, OverlapMeansSharingAPixel) {
  m(64, 32);
  struct {
    int16_t x, y;
    uint16_t overlaps;
  } cases[] = {
      {80, 32, 0}, {64, 48, 0}, {48, 32, 0}, {64, 16, 0}, {80, 48, 0}, {48, 16, 0},
      {76, 44, 1}, {52, 20, 1}, {64, 32, 1}, {52, 32, 1}, {64, 44, 1}, {76, 20, 1},
  };
  for (const auto& c : cases) {
    sheet_x = c.x;
    sheet_y = c.y;
    EXPECT_EQ(mark_overlaps(), c.overlaps) << c.x << "," << c.y;
  }
  clear_marks();
  sheet_x = 64;
  sheet_y = 32;
  EXPECT_EQ(mark_overlaps(), 0);
}

// Through the keys: the cursor exactly on a mark cancels both outlines; the
// stamp image and the digit stay.
TEST_F(SheetMarks, CursorOnAMarkShowsNeitherOutline) {
  set_pages(screen_page, screen_page);
  paint_preview();
  sheet_x = 64;
  sheet_y = 32;
  page_image seen_on, seen_off;
  at_ms(140, [&] { seen_on = snapshot(sheet_page); });
  at_ms(400, [&] { seen_off = snapshot(sheet_page); });
  run_sheet("tap M\nwait 50\ntap Right\nwait 200\ntap Esc\n");
  page_image want = painted_picture();
  xor_stamp(want, 64, 32);
  xor_digit(want, 0, 66, 34);
  EXPECT_TRUE(harness::same_page(seen_on, want));
  want = painted_picture();
  xor_mark(want, 0, 64, 32);
  xor_stamp(want, 68, 32);
  xor_frame(want, 68, 32, 16, 16);
  EXPECT_TRUE(harness::same_page(seen_off, want));
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), painted_picture()));
}

// S hides the cursor and the marks around the save dialog and shows them
// again; a cancelled save keeps the list.
TEST_F(SheetMarks, ACancelledSaveShowsTheMarksAgain) {
  set_pages(screen_page, screen_page);
  paint_preview();
  sheet_x = 0;
  sheet_y = 0;
  page_image seen;
  int16_t count = -1;
  at_ms(1400, [&] { seen = snapshot(sheet_page), count = mark_count; });
  run_sheet("tap M\n" + times(5, "tap Right") + "tap S\nwait 300\ntap Esc\nwait 300\ntap Esc\n");
  page_image want = painted_picture();
  xor_mark(want, 0, 0, 0);
  xor_stamp(want, 20, 0);
  xor_frame(want, 20, 0, 16, 16);
  EXPECT_TRUE(harness::same_page(seen, want));
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), painted_picture()));
}

// A file written by S or read by L empties the list while the overlays are
// off, so they do not come back; the file holds the sheet without them.
TEST_F(SheetMarks, ASaveOrLoadEmptiesTheList) {
  harness::temp_dir dir;
  set_pages(screen_page, screen_page);
  paint_preview();
  struct {
    const char* name;
    std::string keys;
  } cases[] = {
      {"save", "tap S\nwait 300\ntype t\ntap Enter\nwait 300\ntap Enter\nwait 500\n"},
      {"load", "tap L\nwait 300\ntap Enter\nwait 300\ntap Down\ntap Enter\nwait 500\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    sheet_x = 0;
    sheet_y = 0;
    run_sheet("tap M\n" + times(5, "tap Right") + c.keys + "tap Esc\n");
    EXPECT_EQ(mark_count, 0);
    EXPECT_EQ(mark_x[0], -1);
    EXPECT_TRUE(harness::same_page(snapshot(sheet_page), painted_picture()));
  }
  EXPECT_EQ(std::filesystem::file_size(dir.path + "/t.qzx"), 12u + 768u + 64000u);
}

// M, N, V and B are ignored while a cell dimension is 4; stamping and the
// other keys still work.
TEST_F(SheetMarks, NoMarksWithACellDimensionOfFour) {
  set_pages(screen_page, screen_page);
  struct {
    int16_t w, h;
    bool marks;
  } cases[] = {{4, 16, false}, {16, 4, false}, {16, 16, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    cell_w = c.w;
    cell_h = c.h;
    paint_preview();
    paint_sheet();
    sheet_x = sheet_y = 0;
    pc::clear_tone_log();
    run_sheet(
        "tap M\ntap N\ntap B\ntap Space\nwait 100\ntap V\nwait 300\ntap Esc\nwait 300\ntap Esc\n");
    page_image want = painted_picture();
    for (int y = 0; y < cell_h; y++)
      for (int x = 0; x < cell_w; x++) want[y * 320 + x] = uint8_t(stamp_pixel(x, y));
    EXPECT_TRUE(harness::same_page(snapshot(sheet_page), want));
    // With marks allowed: M (2000), N removing it (3000), B on an empty list
    // (4000), and V opened the animation, which took the first Esc.
    if (c.marks) {
      EXPECT_EQ(tones(), (std::vector<int>{2000, 3000, 4000}));
      EXPECT_EQ(mark_count, 0);
    } else {
      EXPECT_TRUE(tones().empty());
    }
  }
}

}  // namespace

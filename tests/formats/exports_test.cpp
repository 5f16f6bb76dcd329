// Regions, cells, layouts and masks of the raw and C exports, and the page
// image file's planes.
#include <gtest/gtest.h>

#include "formats/formats.h"

using namespace formats;

namespace {
Picture numbered(int w, int h) {
  Picture p = blank(w, h);
  // Values are the index plus one, so small pictures hold no 0 until a test sets one. The cast
  // wraps: index 255 gives 0.
  for (size_t i = 0; i < p.pixels.size(); i++) p.pixels[i] = uint8_t(i + 1);
  return p;
}
}  // namespace

TEST(Exports, PlanarHoldsColumnsModFourPaddedAndMaskMarksTheColour) {
  Picture p = numbered(5, 2);  // rows 1..5 and 6..10
  p.pixels[2] = 0;             // the transparent colour
  Export e;
  e.items = {p};
  e.planar = true;
  e.mask = 0;
  // Plane p, row by row, two bytes a row (columns p and p + 4).
  EXPECT_EQ(layout_bytes(e, p, false), (Bytes{1, 5, 6, 10, 2, 0, 7, 0, 0, 0, 8, 0, 4, 0, 9, 0}));
  // The padding columns are marked 0xFF like the transparent pixel, so a row widened to a multiple
  // of four draws nothing extra. In plane 1, row 0, column 1 is opaque and the padding column 5 is
  // not.
  EXPECT_EQ(layout_bytes(e, p, true),
            (Bytes{0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF}));
  e.planar = false;
  // Without planes there is no padding: ten pixels, then ten mask bytes, with 0xFF only at the
  // third.
  EXPECT_EQ(write_raw(e), (Bytes{1, 2, 0, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Exports, PageImagePlanesMatchThePlanarLayout) {
  Picture sheet = numbered(320, 200);
  Export e;
  e.items = {sheet};
  e.planar = true;
  Bytes file = write_page_file(sheet);
  // The planes start at byte 780 and run to the end of the file, so both writers must keep the
  // same plane order.
  EXPECT_EQ(Bytes(file.begin() + 780, file.end()), layout_bytes(e, sheet, false));
  Notes notes;
  EXPECT_EQ(read_page_file(file, notes).pixels, sheet.pixels);
  EXPECT_TRUE(notes.warnings.empty());
}

TEST(Regions, CellsInRowOrderAndRefusals) {
  // The region is three cells wide, so the fourth wraps to x = 8, the region's left edge rather
  // than the picture's.
  std::vector<Rect> c = cells({8, 0, 24, 16}, 8, 8, 4);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[2].x, 24);
  EXPECT_EQ(c[3].x, 8);
  EXPECT_EQ(c[3].y, 8);
  // A 16x8 region holds two cells, and asking for a third is an error, not a shorter list.
  EXPECT_THROW(cells({0, 0, 16, 8}, 8, 8, 3), Error);
  // The canvas keeps a width over 320 and raises the height to 200, which to_sheet then refuses.
  Picture big = canvas(numbered(400, 10));
  EXPECT_EQ(big.width, 400);
  EXPECT_EQ(big.height, 200);
  EXPECT_THROW(to_sheet(big), Error);
  EXPECT_EQ(crop(big, {390, 0, 10, 1}).pixels[0], uint8_t(391));
  EXPECT_THROW(crop(big, {395, 0, 10, 1}), Error);
  // This fits the 400-pixel canvas but is wider than a sheet, unlike the crop before it, which
  // runs past the canvas at 405.
  EXPECT_THROW(crop(big, {0, 0, 321, 1}), Error);
  Picture small = to_sheet(numbered(2, 2));
  EXPECT_EQ(small.at(1, 1), 4);
  EXPECT_EQ(small.at(2, 1), 0);
}

TEST(Exports, CSourceNamesTheArrays) {
  Export e;
  e.items = {numbered(2, 1), numbered(2, 1)};
  e.mask = 1;
  Bytes c = write_c_source(e, "sprite", true);
  std::string s(c.begin(), c.end());
  for (const char* want :
       {"#define SPRITE_COUNT 2", "static const unsigned char sprite_pixels[2][2]",
        "sprite_mask[2][2]", "sprite_palette[768]", "#ifndef SPRITE_H"})
    EXPECT_NE(s.find(want), std::string::npos) << want;
  EXPECT_TRUE(valid_symbol("a_1"));
  EXPECT_FALSE(valid_symbol("1a"));
  EXPECT_FALSE(valid_symbol("a-b"));
}

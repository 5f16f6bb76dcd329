// The main screen as start-up leaves it, the edit-window frame for other cell
// sizes, and the file-name field.
#include "shell/main_screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cell/cell.h"
#include "support/screen_fixture.h"

using namespace screen;

namespace {

struct MainScreen : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(harness::boot()); }
};

// The colours of the edit window's nested outlines, outermost first; index k is also the distance
// in pixels from the outer edge.
constexpr int frame_colour[7] = {22, 23, 24, 25, 24, 23, 21};

TEST_F(MainScreen, PanelsEdgesCornersAndFaces) {
  struct panel {
    int x1, y1, x2, y2;
    bool raised;
    int face;
  } panels[] = {
      {0, 0, 176, 21, true, 24},     {10, 2, 166, 19, false, 23},   // title bar
      {178, 0, 218, 39, true, 24},   {180, 2, 216, 37, false, 0},   // preview
      {220, 0, 270, 39, true, 24},   {223, 3, 267, 36, false, 23},  // status
      {272, 0, 319, 39, true, 24},   {275, 3, 316, 27, false, 0},   // colour box
      {178, 41, 319, 50, true, 24},                                 // file-name bar
      {178, 52, 319, 199, true, 24}, {185, 54, 312, 62, false, 23},
      {182, 64, 315, 196, false, 0},  // colour table
  };
  for (const panel& p : panels) {
    if (p.raised)
      expect_raised(p.x1, p.y1, p.x2, p.y2);
    else
      expect_sunken(p.x1, p.y1, p.x2, p.y2);
    // One sample just inside the top-left corner of the border stands for the panel's face.
    EXPECT_EQ(px(p.x1 + 1, p.y1 + 1), p.face) << p.x1 << "," << p.y1;
  }
  EXPECT_EQ(pc::page_pixel(1, 100, 100), 0);  // the sheet page was cleared
  EXPECT_EQ(draw_page, screen_page);
}

TEST_F(MainScreen, EditFrameIsSevenOutlinesAroundAOnePixelGap) {
  // For the 32x32 cell the outermost outline runs from (0, 23) to (176, 199), and each next one
  // lies a pixel further in. The seventh ends at (170, 193), so the gap checked below starts at
  // (7, 30).
  for (int k = 0; k < 7; k++) EXPECT_TRUE(outline_is(k, 23 + k, 176 - k, 199 - k, frame_colour[k]));
  EXPECT_TRUE(outline_is(7, 30, 169, 192, 0));
  EXPECT_TRUE(outline_is(8, 31, 13, 36, 15));  // the cursor mark at 0, 0
  EXPECT_EQ(px(50, 100), 0);
}

TEST_F(MainScreen, TheSwatchesAndTheTableMark) {
  for (int y = 65; y <= 195; y++)
    for (int x = 183; x <= 314; x++) {
      // Swatches repeat every 8 pixels from (184, 66), and the first row and column of each block
      // stay 0, leaving 7x7 pixels of colour. Pixel (193, 75) falls in column 1, row 1 and must be
      // 16 + 1 = 17. The explicit lower bounds are needed because -1 / 8 is 0 in C++, which would
      // put x 183 in column 0.
      int c = (x - 184) / 8, r = (y - 66) / 8;
      bool inside =
          x >= 184 && y >= 66 && (x - 184) % 8 != 0 && (y - 66) % 8 != 0 && c < 16 && r < 16;
      int want = inside ? 16 * r + c : 0;
      // The mark around colour 0 runs on the gap lines at 184 and 192, 66 and 74, so it replaces
      // only zeros and covers no swatch.
      if ((x == 184 || x == 192) && y >= 66 && y <= 74) want = 15;
      if ((y == 66 || y == 74) && x >= 184 && x <= 192) want = 15;
      ASSERT_EQ(px(x, y), want) << x << "," << y;
    }
}

TEST_F(MainScreen, LabelsAndNumbersAtTheirPlaces) {
  EXPECT_TRUE(shows_text("[ EDIT WINDOW ]", 35, 4, 23));
  EXPECT_TRUE(shows_text("size :", 33, 12, 23));
  EXPECT_TRUE(shows_glyph('^', 109, 12, 23));
  EXPECT_TRUE(shows_number(32, 81, 12, 23));
  EXPECT_TRUE(shows_number(32, 121, 12, 23));
  EXPECT_TRUE(shows_text("x:000", 226, 6, 23));
  EXPECT_TRUE(shows_text("y:000", 226, 16, 23));
  EXPECT_TRUE(shows_text("c:000", 226, 27, 23));
  EXPECT_TRUE(shows_text("C:000", 276, 30, 24));
  EXPECT_TRUE(shows_text("file name:", 180, 43, 24));
  EXPECT_TRUE(shows_text("[ COLOR TABLE ]", 195, 55, 23));
  for (int x = 254; x <= 318; x++) ASSERT_EQ(px(x, 46), 24);  // an empty name
}

// For each cell size the whole edit-window and preview areas match a frame
// drawn from the geometry: outlines, panels, and colour 0 elsewhere.
TEST_F(MainScreen, EditFrameFollowsTheCellSize) {
  // The order matters: 17x4 comes after 32x32, so remains of the larger frame or preview would be
  // found.
  struct size {
    int w, h;
  } sizes[] = {{1, 1}, {5, 3}, {32, 32}, {17, 4}};
  for (size s : sizes) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    cell_w = int16_t(s.w);
    cell_h = int16_t(s.h);
    draw_edit_frame();
    // The frame's outer edge grows by 5 pixels for each cell pixel: 32x32 gives 176 and 199, the
    // full area, and 17x4 gives 101 and 59.
    int right = 5 * s.w + 16, bottom = 5 * s.h + 39;
    for (int y = 23; y <= 199; y++)
      for (int x = 0; x <= 176; x++) {
        // Whatever is on none of the seven outlines must be 0, inside the frame as well as outside
        // it, so draw_edit_frame must not leave a cursor mark.
        int want = 0;
        for (int k = 0; k < 7; k++) {
          bool on_x = (x == k || x == right - k) && y >= 23 + k && y <= bottom - k;
          bool on_y = (y == 23 + k || y == bottom - k) && x >= k && x <= right - k;
          if (on_x || on_y) want = frame_colour[k];
        }
        ASSERT_EQ(px(x, y), want) << x << "," << y;
      }
    // The preview panel is the cell size plus fixed margins; for 32x32 this gives the corner (218,
    // 39) listed among the panels of the start-up screen.
    expect_raised(178, 0, s.w + 186, s.h + 7);
    expect_sunken(180, 2, s.w + 184, s.h + 5);
    for (int y = 3; y <= s.h + 4; y++)
      for (int x = 181; x <= s.w + 183; x++) ASSERT_EQ(px(x, y), 0);
    // The area scanned is that of the largest preview, so what a smaller one no longer covers must
    // have been cleared.
    for (int y = 0; y <= 39; y++)
      for (int x = 178; x <= 218; x++)
        if (x > s.w + 186 || y > s.h + 7) {
          ASSERT_EQ(px(x, y), 0) << x << "," << y;
        }
  }
}

TEST_F(MainScreen, FileNameInBothStyles) {
  std::strcpy(file_name, "ABCDEFGH");
  show_file_name();
  EXPECT_TRUE(shows_text("ABCDEFGH", 254, 43, 24));
  unsaved = 1;
  show_file_name();
  // XOR-ing the name a second time over itself would wipe it out, so the repeated call below shows
  // whether the field is cleared first.
  page_image once = snapshot(0);
  EXPECT_TRUE(shows_text("ABCDEFGH", 254, 43, 24, op_xor));
  show_file_name();  // cleared first, so the same picture again
  EXPECT_TRUE(harness::same_page(snapshot(0), once));
  std::strcpy(file_name, "");
  show_file_name();
  // unsaved is still 1 here: an empty name must leave the plain bar colour in the whole field in
  // that style too.
  for (int y = 43; y <= 49; y++)
    for (int x = 254; x <= 318; x++) ASSERT_EQ(px(x, y), 24);
  EXPECT_EQ(px(319, 46), 20);  // the bar's right edge is left alone
}

}  // namespace

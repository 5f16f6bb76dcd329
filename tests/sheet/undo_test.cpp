// Undo after font animation and after loading a file, and stamps beside the
// digit of an 8-pixel mark.
#include "files/files.h"
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

using SheetUndo = SheetTest;

page_image with_stamp(page_image img, int x0, int y0, int (*op)(int, int)) {
  for (int y = 0; y < cell_h; y++)
    for (int x = 0; x < cell_w; x++) {
      uint8_t& p = img[(y0 + y) * 320 + x0 + x];
      p = uint8_t(op(p, stamp_pixel(x, y)));
    }
  return img;
}
int xor_op(int p, int s) { return p ^ s; }
int copy_op(int, int s) { return s; }

// U after V brings back the sheet as it was when V was pressed, and the
// sheet editor goes on after the animation's Esc.
TEST_F(SheetUndo, AfterAnimationUndoGoesBackToWhenVWasPressed) {
  run_sheet("tap X\ntap M\ntap V\nwait 300\ntap Esc\nwait 100\n" + times(8, "tap Right") +
            "tap X\ntap U\nwait 100\ntap Esc\n");
  EXPECT_EQ(sheet_x, 32);
  EXPECT_TRUE(
      harness::same_page(snapshot(sheet_page), with_stamp(painted_picture(), 0, 0, xor_op)));
}

// U after loading a page image file: the picture and palette from before.
TEST_F(SheetUndo, AfterALoadUndoBringsBackPictureAndPalette) {
  harness::temp_dir dir;
  uint8_t original[768];
  read_palette(original);
  fill_page(sheet_page, 77);
  set_dac_color(77, 1, 2, 3);
  ASSERT_EQ(write_page_file("OTHER.qzx", sheet_page), 0);
  load_palette(original);
  paint_sheet();

  bool loaded = false;
  // L, the .qzx format, down past "..", Enter on the file.
  at_ms(1400, [&] { loaded = pc::page_pixel(1, 300, 190) == 77 && pc::dac_entry(77, 2) == 3; });
  run_sheet(
      "tap X\ntap L\nwait 200\ntap Enter\nwait 300\ntap Down\ntap Enter\nwait 400\n"
      "tap U\nwait 100\ntap Esc\n");
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), painted_picture()));
  uint8_t now[768];
  read_palette(now);
  EXPECT_TRUE(std::equal(now, now + 768, original));
  EXPECT_EQ(unsaved, 1);
}

// The digit of an 8-pixel mark reaches two columns into the place to its
// right. A stamp written there keeps its own pixels when the marks go.
TEST_F(SheetUndo, AStampBesideAnEightPixelMarkKeepsItsPixels) {
  cell_w = cell_h = 8;
  paint_preview();
  sheet_x = 64;
  sheet_y = 32;
  run_sheet("tap M\ntap Right\ntap Right\ntap Space\nwait 100\ntap Esc\n");
  ASSERT_EQ(sheet_x, 72);
  EXPECT_TRUE(
      harness::same_page(snapshot(sheet_page), with_stamp(painted_picture(), 72, 32, copy_op)));
}

}  // namespace

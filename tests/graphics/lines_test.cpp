// Horizontal and vertical lines and rectangles: exact extents, raster ops,
// and the register state the fast line leaves.
#include "graphics_fixture.h"

namespace gfx {
namespace {

// Memory index of pixel (x, y) of `page` in a memory_image.
int index_of(int page, int x, int y) { return (x & 3) * 0x10000 + page * 0x4000 + 80 * y + x / 4; }

TEST_F(Graphics, HlineChangesExactlyX1ToX2ForEveryPairOfEndPhases) {
  paint_memory();
  select_draw_page(1);
  for (int x1 = 8; x1 < 12; x1++)
    for (int length = 1; length <= 13; length++) {
      int x2 = x1 + length - 1;
      SCOPED_TRACE(testing::Message() << x1 << ".." << x2);
      memory_image expect = whole_memory();
      for (int x = x1; x <= x2; x++) expect[index_of(1, x, 50)] = uint8_t(x1 * 16 + length);
      // Given right to left on odd lengths, so both orders are covered.
      if (length % 2)
        draw_hline(int16_t(x2), 50, int16_t(x1), int16_t(x1 * 16 + length), op_copy);
      else
        draw_hline(int16_t(x1), 50, int16_t(x2), int16_t(x1 * 16 + length), op_copy);
      ASSERT_EQ(whole_memory(), expect);
      expect_resting_registers();
    }
}

TEST_F(Graphics, HlineGoesPixelByPixelUpToFourPixelsAndThroughPlanesFromFive) {
  // The registers left behind tell the paths apart: put_pixel leaves the last
  // pixel's plane selected; the fast path leaves the right-end mask (planes 0
  // to 2) and the read plane of x1.
  draw_hline(10, 0, 13, 1, op_copy);
  EXPECT_EQ(seq_reg(2) & 0x0F, 0x02);
  EXPECT_EQ(gc_reg(4), 1);
  draw_hline(10, 0, 14, 1, op_copy);
  EXPECT_EQ(seq_reg(2) & 0x0F, 0x07);
  EXPECT_EQ(gc_reg(4), 2);
}

TEST_F(Graphics, XorLinesDrawnTwiceLeaveThePageAsItWas) {
  draw_hline(10, 3, 30, 15, op_xor);
  for (int x = 9; x <= 31; x++) EXPECT_EQ(pixel(0, x, 3), (x >= 10 && x <= 30) ? 15 : 0) << x;
  draw_hline(10, 3, 30, 15, op_xor);
  EXPECT_EQ(whole_memory(), memory_image(4 * 0x10000, 0));

  paint_memory();
  memory_image before = whole_memory();
  for (int pass = 0; pass < 2; pass++) {
    draw_hline(5, 60, 302, 0x81, op_xor);
    draw_vline(7, 10, 190, 0x42, op_xor);
  }
  EXPECT_EQ(whole_memory(), before);
}

TEST_F(Graphics, FastXorLineLeavesReplaceForTheNextBlockCopy) {
  paint_memory();
  draw_hline(1, 1, 100, 0x33, op_xor);
  copy_block(20, 20, 60, 40, 20, 20, 2, 0, op_transparent);
  for (int y = 20; y < 40; y++)
    for (int x = 20; x <= 60; x++) ASSERT_EQ(pixel(0, x, y), pattern(2, x, y)) << x << "," << y;
}

// How many times the outline steps draw pixel (x, y) of the rectangle.
int outline_count(int x, int y, int x1, int y1, int x2, int y2) {
  bool in_x = x >= x1 && x <= x2, in_y = y >= y1 && y <= y2;
  return (y == y1 && in_x) + (y == y2 && in_x) + (x == x1 && in_y) + (x == x2 && in_y);
}

TEST_F(Graphics, XorRectanglesInvertOutlineOnceAndCornersTwice) {
  struct rect_case {
    int16_t x1, y1, x2, y2;
    int16_t filled;
  };
  const rect_case cases[] = {{10, 20, 30, 40, 0}, {30, 40, 10, 20, 0}, {13, 5, 13, 9, 0},
                             {6, 8, 40, 8, 0},    {10, 20, 30, 40, 1}, {31, 41, 9, 19, 1}};
  for (const rect_case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " " << c.filled);
    paint_memory();
    memory_image expect = whole_memory();
    int x1 = std::min(c.x1, c.x2), x2 = std::max(c.x1, c.x2);
    int y1 = std::min(c.y1, c.y2), y2 = std::max(c.y1, c.y2);
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++) {
        int n = c.filled ? 1 : outline_count(x, y, x1, y1, x2, y2);
        if (n % 2) expect[index_of(2, x, y)] ^= 0x55;
      }
    select_draw_page(2);
    draw_rect(c.x1, c.y1, c.x2, c.y2, 0x55, c.filled, op_xor);
    EXPECT_EQ(whole_memory(), expect);
  }
}

TEST_F(Graphics, TransparentOpDrawsLikeCopyInLinesAndRectangles) {
  paint_memory();
  transparent_color = 0;
  draw_hline(3, 10, 40, 0, op_transparent);
  draw_vline(50, 0, 199, 0, op_transparent);
  draw_rect(100, 100, 120, 130, 0, 1, op_transparent);
  draw_rect(200, 100, 220, 130, 0, 0, op_transparent);
  for (int x = 3; x <= 40; x++) EXPECT_EQ(pixel(0, x, 10), 0);
  for (int y = 0; y < 200; y++) EXPECT_EQ(pixel(0, 50, y), 0);
  for (int y = 100; y <= 130; y++) {
    for (int x = 100; x <= 120; x++) ASSERT_EQ(pixel(0, x, y), 0);
    EXPECT_EQ(pixel(0, 200, y), 0);
    EXPECT_EQ(pixel(0, 220, y), 0);
    EXPECT_EQ(pixel(0, 210, y), (y == 100 || y == 130) ? 0 : pattern(0, 210, y));
  }
}

}  // namespace
}  // namespace gfx

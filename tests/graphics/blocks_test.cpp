// Block copies between pages and saved blocks: the row extents of each
// operation, phase handling, raster ops, and the saved-block layout in DOS
// memory.
#include "graphics_fixture.h"
#include "platform/dos.h"

namespace gfx {
namespace {

int index_of(int page, int x, int y) { return (x & 3) * 0x10000 + page * 0x4000 + 80 * y + x / 4; }

uint8_t combine(uint8_t old, uint8_t v, int rop) {
  switch (rop) {
    case op_and:
      return old & v;
    case op_or:
      return old | v;
    case op_xor:
      return old ^ v;
    default:
      return v;
  }
}

// The memory after copying rows y1 .. last_row of columns x1 .. x2 from page
// s to (dx, dy) of page d with `rop`, as the page was before.
memory_image copied(const memory_image& before, int x1, int y1, int x2, int last_row, int dx,
                    int dy, int s, int d, int rop) {
  memory_image m = before;
  for (int y = y1; y <= last_row; y++)
    for (int x = x1; x <= x2; x++) {
      uint8_t v = before[index_of(s, x, y)];
      if (rop == op_transparent && v == transparent_color) continue;
      uint8_t& out = m[index_of(d, dx + x - x1, dy + y - y1)];
      out = combine(out, v, rop);
    }
  return m;
}

struct block_case {
  int16_t x1, y1, x2, y2, dx, dy;
};

TEST_F(Graphics, FastCopyIncludesRowY2AndLandsExactlyOnEveryPath) {
  const block_case cases[] = {
      {10, 20, 13, 40, 100, 50},  // 4 wide: pixel by pixel
      {8, 30, 15, 40, 8, 30},     // rows of exactly two addresses
      {8, 30, 40, 60, 10, 30},    // phases 0 and 2: pixel by pixel
      {9, 10, 200, 13, 9, 100},   // 4 rows: pixel by pixel
      {5, 0, 318, 199, 1, 0},     // whole-page width, partial ends
      {40, 60, 7, 30, 103, 2},    // corners swapped, phases 3 and 3
  };
  for (const block_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    paint_memory();
    memory_image expect =
        copied(whole_memory(), std::min(c.x1, c.x2), std::min(c.y1, c.y2), std::max(c.x1, c.x2),
               std::max(c.y1, c.y2), c.dx, c.dy, 2, 0, op_copy);
    select_draw_page(3);
    copy_block_fast(c.x1, c.y1, c.x2, c.y2, c.dx, c.dy, 2, 0);
    EXPECT_EQ(draw_page, 3);
    EXPECT_EQ(whole_memory(), expect);
    expect_resting_registers();
  }
}

TEST_F(Graphics, CopyBlockStopsAboveY2WithEveryRasterOp) {
  struct op_case {
    block_case b;
    int16_t rop;
  };
  const op_case cases[] = {
      {{182, 4, 185, 36, 182, 4}, op_copy},      // 4 wide: rows 4..35
      {{10, 10, 50, 40, 13, 60}, op_copy},       // phases 2 and 1
      {{10, 10, 50, 40, 13, 60}, op_and},        //
      {{11, 10, 50, 40, 10, 60}, op_or},         //
      {{50, 40, 10, 10, 12, 60}, op_xor},        // corners swapped
      {{0, 0, 7, 7, 100, 100}, op_transparent},  // a glyph cell: 8 x 7
      {{3, 5, 4, 9, 100, 100}, op_transparent},  // small, pixel by pixel
  };
  for (const op_case& c : cases) {
    const block_case& b = c.b;
    SCOPED_TRACE(testing::Message()
                 << b.x1 << "," << b.y1 << " " << b.x2 << "," << b.y2 << " rop " << c.rop);
    paint_memory();
    // Some source pixels in the transparent colour.
    transparent_color = 77;
    select_draw_page(font_page);
    for (int16_t y = 0; y < 60; y += 3) draw_hline(0, y, 60, 77, op_copy);
    draw_vline(4, 0, 60, 77, op_copy);
    memory_image expect =
        copied(whole_memory(), std::min(b.x1, b.x2), std::min(b.y1, b.y2), std::max(b.x1, b.x2),
               std::max(b.y1, b.y2) - 1, b.dx, b.dy, font_page, scratch_page, c.rop);
    copy_block(b.x1, b.y1, b.x2, b.y2, b.dx, b.dy, font_page, scratch_page, c.rop);
    EXPECT_EQ(draw_page, font_page);
    EXPECT_EQ(whole_memory(), expect);
    expect_resting_registers();
  }
}

TEST_F(Graphics, SavedBlockLayoutAndRestore) {
  paint_memory();
  uint16_t free_before = dos::largest_free_block();
  uint16_t h = save_block(158, 162, 19, 69, 0);
  ASSERT_NE(h, 0);
  EXPECT_EQ(free_before - dos::largest_free_block(), 823);
  EXPECT_EQ(pc::peek(h, 0), 140);
  EXPECT_EQ(pc::peek(h, 2), 94);
  const uint8_t* pixels = pc::far_ptr(h, 4);
  for (int col = 0; col < 140; col++)
    for (int row = 0; row < 93; row++)
      ASSERT_EQ(pixels[col * 93 + row], pattern(0, 19 + col, 69 + row)) << col << "," << row;

  // Back onto another page, at another phase: rows 69..161 only.
  memory_image expect = copied(whole_memory(), 19, 69, 158, 161, 22, 69, 0, 1, op_copy);
  restore_block(22, 69, h, 1, op_copy);
  EXPECT_EQ(whole_memory(), expect);
  expect_resting_registers();

  // Raster op 4 leaves the destination where the stored pixel is the
  // transparent colour; op 3 combines.
  transparent_color = pattern(0, 20, 70);
  expect = copied(whole_memory(), 19, 69, 158, 161, 19, 69, 0, 3, op_transparent);
  restore_block(19, 69, h, 3, op_transparent);
  EXPECT_EQ(whole_memory(), expect);
  expect = copied(whole_memory(), 19, 69, 158, 161, 19, 69, 0, 2, op_xor);
  restore_block(19, 69, h, 2, op_xor);
  EXPECT_EQ(whole_memory(), expect);

  EXPECT_EQ(free_block(h), 0);
  EXPECT_EQ(dos::largest_free_block(), free_before);
  EXPECT_EQ(free_block(h), -dos::err_invalid_block);
}

TEST_F(Graphics, WholePageSavedBlockFitsItsSixteenBitSize) {
  paint_memory();
  uint16_t h = save_block(0, 0, 319, 199, 1);
  ASSERT_NE(h, 0);
  EXPECT_EQ(pc::peek(h, 0), 320);
  EXPECT_EQ(pc::peek(h, 2), 200);
  memory_image expect = copied(whole_memory(), 0, 0, 319, 198, 0, 0, 1, 2, op_copy);
  restore_block(0, 0, h, 2, op_copy);
  EXPECT_EQ(whole_memory(), expect);
  free_block(h);
}

TEST(GraphicsMemory, SaveBlockReturnsZeroWhenDosHasNoMemory) {
  pc::machine_config cfg;
  cfg.memory_kb = 1;  // 64 paragraphs
  pc::machine_reset(cfg);
  graphics_reset();
  set_graphics_mode();
  EXPECT_EQ(save_block(19, 69, 158, 162, 0), 0);
  uint16_t small = save_block(0, 0, 9, 9, 0);  // 8 paragraphs
  EXPECT_NE(small, 0);
  EXPECT_EQ(free_block(small), 0);
  expect_resting_registers();
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

// A handle that is not a saved block (here one at the top of the address
// space, whose pixels run past 1 MiB) draws what is there and stays inside
// conventional memory.
TEST_F(Graphics, RestoreOfAStrayHandleStaysInConventionalMemory) {
  pc::poke(0xFFF0, 0, 2);
  pc::poke(0xFFF0, 2, 200);
  memory_image before = whole_memory();
  restore_block(10, 0, 0xFFF0, 1, op_copy);
  memory_image after = whole_memory();
  for (size_t i = 0; i < after.size(); i++) {
    int plane = int(i / 0x10000), a = int(i % 0x10000);
    bool in_block = a >= 0x4000 && a < 0x4000 + 16000 && (a - 0x4000) % 80 == 2 &&
                    (plane == 2 || plane == 3) && (a - 0x4000) / 80 < 199;
    if (!in_block) {
      ASSERT_EQ(after[i], before[i]) << i;
    }
  }
}

}  // namespace
}  // namespace gfx

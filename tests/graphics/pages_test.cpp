// Mode set, draw page, whole-page operations, single pixels, and the register
// state every routine leaves behind.
#include <functional>

#include "graphics_fixture.h"
#include "platform/vga.h"

namespace gfx {
namespace {

TEST_F(Graphics, GraphicsModeIsUnchainedByteAddressedAndAllZero) {
  paint_memory();
  select_draw_page(2);
  // Set again over painted memory and with page 2 selected, to show that the mode set clears all
  // four planes but keeps the draw page.
  set_graphics_mode();
  EXPECT_EQ(draw_page, 2);
  EXPECT_EQ(seq_reg(4), 0x06);
  pc::outportb(0x3D4, 0x14);
  EXPECT_EQ(pc::inportb(0x3D5), 0x00);
  // Bit 6 of CRTC register 17h selects byte addressing; together with 14h at 0, one address step
  // is four pixels.
  pc::outportb(0x3D4, 0x17);
  EXPECT_EQ(pc::inportb(0x3D5), 0xE3);
  EXPECT_EQ(whole_memory(), memory_image(4 * 0x10000, 0));
  expect_resting_registers();
}

TEST_F(Graphics, PutPixelRasterOpsTouchOnlyTheirPixel) {
  struct op_case {
    int16_t rop;
    uint8_t expect;  // old 0x5A, new 0x3C
  };
  // On bits, 5Ah and 3Ch give 18h for AND, 7Eh for OR and 66h for XOR. For a single pixel the
  // transparent op stores the colour as copy does.
  const op_case cases[] = {
      {op_copy, 0x3C}, {op_and, 0x18}, {op_or, 0x7E}, {op_xor, 0x66}, {op_transparent, 0x3C}};
  for (const op_case& c : cases) {
    SCOPED_TRACE(c.rop);
    paint_memory();
    select_draw_page(1);
    put_pixel(41, 7, 0x5A, op_copy);
    memory_image expect = whole_memory();
    put_pixel(41, 7, 0x3C, c.rop);
    // Pixel (41, 7) lies in plane 41 & 3 = 1, at byte 41 / 4 = 10 of its 80-byte row; page 1
    // starts at 4000h.
    expect[1 * 0x10000 + 0x4000 + 80 * 7 + 10] = c.expect;
    EXPECT_EQ(whole_memory(), expect);
    EXPECT_EQ(get_pixel(41, 7), c.expect);
  }
  // The same colour XORed twice leaves the pixel as it was.
  put_pixel(41, 7, 0x3C, op_xor);
  // The last case left 3Ch here, so the first XOR gives 0 and this one 3Ch again.
  put_pixel(41, 7, 0x3C, op_xor);
  EXPECT_EQ(get_pixel(41, 7), 0x3C);
}

TEST_F(Graphics, PixelsAreReadFromTheDrawPageNotTheShownOne) {
  paint_memory();
  show_page(0);
  select_draw_page(2);
  for (int16_t x : {0, 1, 2, 3, 317, 319}) EXPECT_EQ(get_pixel(x, 199), pattern(2, x, 199)) << x;
  set_pages(3, 1);
  EXPECT_EQ(draw_page, 1);
  // CRTC register 0Ch is the high byte of the start address: page 3 starts at 3 * 4000h = C000h.
  pc::outportb(0x3D4, 0x0C);
  EXPECT_EQ(pc::inportb(0x3D5), 0xC0);
}

TEST_F(Graphics, WholePageOperationsTouchExactly16000BytesPerPlane) {
  paint_memory();
  memory_image expect = whole_memory();
  select_draw_page(3);
  fill_page(1, 9);
  EXPECT_EQ(draw_page, 3);
  // A page takes 320 * 200 / 4 = 16000 bytes of each plane's 16384-byte slot; the 384 spare bytes
  // after it must keep their pattern.
  for (int p = 0; p < 4; p++)
    for (int a = 0; a < 16000; a++) expect[p * 0x10000 + 0x4000 + a] = 9;
  EXPECT_EQ(whole_memory(), expect);

  copy_page(2, 3);
  for (int p = 0; p < 4; p++)
    for (int a = 0; a < 16000; a++)
      expect[p * 0x10000 + 0xC000 + a] = expect[p * 0x10000 + 0x8000 + a];
  EXPECT_EQ(whole_memory(), expect);
  EXPECT_EQ(seq_reg(2), 0x0F);
}

TEST_F(Graphics, PlaneSelectionForWholePlaneTransfers) {
  paint_memory();
  memory_image expect = whole_memory();
  select_write_plane(2);
  pc::vga_write(0x4000 + 5, 0xEE);
  expect[2 * 0x10000 + 0x4005] = 0xEE;
  EXPECT_EQ(whole_memory(), expect);
  select_read_plane(3);
  // Address 5 of a page in plane 3 is column 5 * 4 + 3 = 23.
  EXPECT_EQ(pc::vga_read(0x4005), pattern(1, 23, 0));
}

// The start of the vertical retrace that follows time `t`.
pc::ns_t next_retrace(pc::ns_t t) {
  pc::ns_t offset = pc::vga_line_ns * pc::vga_retrace_first;
  // Rounds up to a whole frame, so a time exactly at a retrace start returns itself. With a frame
  // of 100 and an offset of 80, 80 gives 80 and 85 gives 180.
  pc::ns_t frame = (t + pc::vga_frame_ns - 1 - offset) / pc::vga_frame_ns;
  return frame * pc::vga_frame_ns + offset;
}

TEST_F(Graphics, ShowPageDuringARetraceWaitsForTheNextOne) {
  // Bit 3 of port 3DAh is set during vertical retrace.
  while (!(pc::inportb(0x3DA) & 8)) {
  }
  pc::ns_t in_retrace = pc::now();
  show_page(1);
  // Adding the full length of a retrace passes the end of the current one wherever the polling
  // caught it, so the result is the following start.
  pc::ns_t expected = next_retrace(in_retrace + pc::vga_line_ns * pc::vga_retrace_lines);
  EXPECT_GE(pc::now(), expected);
  EXPECT_LT(pc::now(), expected + 20'000);
  pc::outportb(0x3D4, 0x0C);
  EXPECT_EQ(pc::inportb(0x3D5), 0x40);
}

TEST_F(Graphics, EveryRoutineLeavesTheRestingRegisterState) {
  uint8_t table[768] = {};
  const std::pair<const char*, std::function<void()>> routines[] = {
      {"put_pixel", [] { put_pixel(5, 5, 7, op_xor); }},
      {"get_pixel", [] { get_pixel(5, 5); }},
      {"draw_hline fast", [] { draw_hline(3, 9, 200, 7, op_or); }},
      {"draw_rect", [] { draw_rect(3, 9, 200, 50, 7, 1, op_and); }},
      {"clear_page", [] { clear_page(4); }},
      {"copy_page", [] { copy_page(0, 2); }},
      {"copy_block_fast", [] { copy_block_fast(8, 8, 100, 100, 8, 8, 0, 1); }},
      {"copy_block", [] { copy_block(8, 8, 100, 100, 9, 8, 0, 1, op_xor); }},
      {"copy_block op 4", [] { copy_block(8, 8, 100, 100, 9, 8, 0, 1, op_transparent); }},
      {"restore_block",
       [] {
         uint16_t h = save_block(0, 0, 20, 20, 0);
         // A failed assertion leaves only this lambda; the loop below still checks the registers.
         ASSERT_NE(h, 0);
         restore_block(1, 1, h, 1, op_or);
         free_block(h);
       }},
      {"palette", [&table] {
         read_palette(table);
         load_palette(table);
         set_dac_color(1, 2, 3, 4);
       }}};
  // The routines share one machine, so registers left wrong by one can also show under the names
  // after it.
  for (const auto& [name, routine] : routines) {
    SCOPED_TRACE(name);
    routine();
    expect_resting_registers();
    EXPECT_EQ(draw_page, 0);
  }
}

}  // namespace
}  // namespace gfx

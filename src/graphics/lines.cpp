// Horizontal and vertical lines and rectangles on the draw page. Long
// horizontal lines write up to four pixels per byte through the map mask.
#include <utility>

#include "graphics/graphics.h"
#include "platform/pc.h"

void draw_vline(int16_t x, int16_t y1, int16_t y2, int16_t colour, int16_t rop) {
  if (y1 > y2) std::swap(y1, y2);
  for (int16_t y = y1; y <= y2; y++) put_pixel(x, y, colour, rop);
}

void draw_hline(int16_t x1, int16_t y, int16_t x2, int16_t colour, int16_t rop) {
  if (x1 > x2) std::swap(x1, x2);
  if (x2 - x1 < 4) {
    for (int16_t x = x1; x <= x2; x++) put_pixel(x, y, colour, rop);
    return;
  }
  uint16_t row = uint16_t(80 * y + draw_base());
  uint16_t left = uint16_t(row + (uint16_t(x1) >> 2));
  uint16_t right = uint16_t(row + (uint16_t(x2) >> 2));
  uint8_t c = uint8_t(colour);
  write_vga_reg(pc::gc_port, pc::gc_rotate_function, uint8_t((rop * 8) & 0x18));
  write_vga_reg(pc::gc_port, pc::gc_read_map_select, uint8_t(x1 & 3));
  // Each write is preceded by a read of the same byte, which loads the
  // latches the logical function combines with.
  write_vga_reg(pc::seq_port, pc::seq_map_mask, uint8_t(0x0F << (x1 & 3)));
  pc::vga_read(left);
  pc::vga_write(left, c);
  write_vga_reg(pc::seq_port, pc::seq_map_mask, 0x0F);
  for (uint16_t a = uint16_t(left + 1); a < right; a++) {
    pc::vga_read(a);
    pc::vga_write(a, c);
  }
  write_vga_reg(pc::seq_port, pc::seq_map_mask, uint8_t(0x0F >> (3 - (x2 & 3))));
  pc::vga_read(right);
  pc::vga_write(right, c);
  write_vga_reg(pc::gc_port, pc::gc_rotate_function, 0x00);
}

void draw_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t fill,
               int16_t rop) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (fill == outline) {
    draw_hline(x1, y1, x2, colour, rop);
    draw_hline(x1, y2, x2, colour, rop);
    draw_vline(x1, y1, y2, colour, rop);
    draw_vline(x2, y1, y2, colour, rop);
    return;
  }
  for (int16_t y = y1; y <= y2; y++) draw_hline(x1, y, x2, colour, rop);
}

// Rectangles between pages: the latched fast copy, the column-wise copy with
// a raster op, and saved blocks kept in DOS memory. Their row extents differ
// (see each routine) and callers depend on exactly these rules.
#include <utility>

#include "graphics/graphics.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace {

inline uint8_t function_select(int16_t rop) { return uint8_t((rop * 8) & 0x18); }

inline void normalise(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
}

// A column position in planar memory: the phase (plane) of pixel x and the
// address of its byte in the top row. Stepping right moves to the next plane
// and, after plane 3, to the next address.
struct column {
  uint8_t phase;
  uint16_t address;
  column(int16_t x, int16_t y, int16_t page)
      : phase(uint8_t(x & 3)), address(uint16_t(80 * y + (uint16_t(x) >> 2) + (page << 14))) {}
  void next() {
    if (++phase > 3) {
      phase = 0;
      address++;
    }
  }
};

// Pixel by pixel through get_pixel and put_pixel, switching the draw page
// between source and destination; rows y1 .. last_row.
void copy_pixels(int16_t x1, int16_t y1, int16_t x2, int16_t last_row, int16_t dx, int16_t dy,
                 int16_t source, int16_t destination, int16_t rop) {
  int16_t remembered = draw_page;
  for (int16_t x = x1; x <= x2; x++)
    for (int16_t y = y1; y <= last_row; y++) {
      select_draw_page(source);
      int16_t v = get_pixel(x, y);
      select_draw_page(destination);
      if (rop == op_transparent && v == transparent_color) continue;
      put_pixel(int16_t(dx + x - x1), int16_t(dy + y - y1), v, rop);
    }
  select_draw_page(remembered);
}

inline void latched_byte(uint16_t from, uint16_t to) {
  pc::vga_read(from);    // loads the four latches
  pc::vga_write(to, 0);  // write mode 1 stores them
}

}  // namespace

// Rows y1 .. y2, y2 included.
void copy_block_fast(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t dx, int16_t dy,
                     int16_t source, int16_t destination) {
  normalise(x1, y1, x2, y2);
  if (x2 - x1 <= 3 || y2 - y1 <= 3 || (x1 & 3) != (dx & 3)) {
    copy_pixels(x1, y1, x2, y2, dx, dy, source, destination, op_copy);
    return;
  }
  uint16_t left = uint16_t(80 * y1 + (uint16_t(x1) >> 2) + (source << 14));
  uint16_t right = uint16_t(80 * y1 + (uint16_t(x2) >> 2) + (source << 14));
  uint16_t to = uint16_t(80 * dy + (uint16_t(dx) >> 2) + (destination << 14));
  uint16_t span = uint16_t(right - left);
  uint8_t left_mask = uint8_t(0x0F << (x1 & 3));
  uint8_t right_mask = uint8_t(0x0F >> (3 - (x2 & 3)));
  uint8_t mode = read_vga_reg(pc::gc_port, pc::gc_mode);
  write_vga_reg(pc::gc_port, pc::gc_mode, uint8_t((mode & 0xFD) | 0x01));
  for (int16_t row = y1; row <= y2; row++) {
    write_vga_reg(pc::seq_port, pc::seq_map_mask, left_mask);
    latched_byte(left, to);
    write_vga_reg(pc::seq_port, pc::seq_map_mask, 0x0F);
    for (uint16_t i = 1; i < span; i++) latched_byte(uint16_t(left + i), uint16_t(to + i));
    write_vga_reg(pc::seq_port, pc::seq_map_mask, right_mask);
    latched_byte(right, uint16_t(to + span));
    left = uint16_t(left + 80);
    right = uint16_t(right + 80);
    to = uint16_t(to + 80);
  }
  write_vga_reg(pc::gc_port, pc::gc_mode, mode);
}

// Rows y1 .. y2 - 1: y2 is the first row below the block.
void copy_block(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t dx, int16_t dy,
                int16_t source, int16_t destination, int16_t rop) {
  normalise(x1, y1, x2, y2);
  if (x2 - x1 <= 3 || y2 - y1 <= 3) {
    copy_pixels(x1, y1, x2, int16_t(y2 - 1), dx, dy, source, destination, rop);
    return;
  }
  if (rop != op_transparent)
    write_vga_reg(pc::gc_port, pc::gc_rotate_function, function_select(rop));
  column from(x1, y1, source), to(dx, dy, destination);
  for (int16_t x = x1; x <= x2; x++) {
    write_vga_reg(pc::gc_port, pc::gc_read_map_select, from.phase);
    write_vga_reg(pc::seq_port, pc::seq_map_mask, uint8_t(1 << to.phase));
    uint16_t s = from.address, d = to.address;
    for (int16_t row = y1; row < y2; row++) {
      uint8_t v = pc::vga_read(s);
      if (!(rop == op_transparent && v == transparent_color)) {
        pc::vga_read(d);
        pc::vga_write(d, v);
      }
      s = uint16_t(s + 80);
      d = uint16_t(d + 80);
    }
    from.next();
    to.next();
  }
  write_vga_reg(pc::gc_port, pc::gc_rotate_function, 0x00);
}

// Rows y1 .. y2 - 1, stored column by column after the header words w and
// h = y2 - y1 + 1.
uint16_t save_block(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t page) {
  normalise(x1, y1, x2, y2);
  uint16_t w = uint16_t(x2 - x1 + 1), h = uint16_t(y2 - y1 + 1);
  uint16_t paragraphs = uint16_t(uint16_t(w * h + 4) / 16 + 1);
  uint16_t segment = 0;
  if (dos::alloc(paragraphs, &segment) != dos::ok || segment == 0) return 0;
  pc::poke(segment, 0, w);
  pc::poke(segment, 2, h);
  uint8_t* out = pc::far_ptr(segment, 4);
  column at(x1, y1, page);
  for (int16_t x = x1; x <= x2; x++) {
    write_vga_reg(pc::gc_port, pc::gc_read_map_select, at.phase);
    uint16_t a = at.address;
    for (int16_t row = y1; row < y2; row++) {
      *out++ = pc::vga_read(a);
      a = uint16_t(a + 80);
    }
    at.next();
  }
  return segment;
}

// Columns x .. x + w - 1, rows y .. y + h - 2.
void restore_block(int16_t x, int16_t y, uint16_t handle, int16_t page, int16_t rop) {
  uint16_t w = pc::peek(handle, 0), h = pc::peek(handle, 2);
  // The pixels are fetched at 16-bit offsets in the block's segment, as a real
  // segment wraps, so a stale or wrong handle draws garbage but never reads
  // outside conventional memory.
  uint16_t in = 4;
  if (rop != op_transparent)
    write_vga_reg(pc::gc_port, pc::gc_rotate_function, function_select(rop));
  column at(x, y, page);
  for (uint16_t i = 0; i < w; i++) {
    write_vga_reg(pc::seq_port, pc::seq_map_mask, uint8_t(1 << at.phase));
    uint16_t a = at.address;
    for (uint16_t row = 1; row < h; row++) {
      uint8_t v = *pc::far_ptr(handle, in++);
      if (!(rop == op_transparent && v == transparent_color)) {
        pc::vga_read(a);
        pc::vga_write(a, v);
      }
      a = uint16_t(a + 80);
    }
    at.next();
  }
  write_vga_reg(pc::gc_port, pc::gc_rotate_function, 0x00);
}

int16_t free_block(uint16_t handle) { return int16_t(-dos::free(handle)); }

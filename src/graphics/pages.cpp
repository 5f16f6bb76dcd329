// The four display pages of unchained 320x200x256 mode: mode sets, the draw
// page, showing, clearing and copying pages, and single pixels.
#include "graphics/graphics.h"
#include "platform/pc.h"

// State shared by the drawing routines: draw_base turns it into an address, so a selected page
// stays the target of pixels and clears until the next select_draw_page.
int16_t draw_page = 0;
uint8_t transparent_color = 0;

void graphics_reset() {
  draw_page = 0;
  transparent_color = 0;
}

// A 16-bit output puts its low byte at port and its high byte at port + 1, so index 2 with value
// 0Fh goes out as 0F02h and sets both at once.
void write_vga_reg(uint16_t port, uint8_t index, uint8_t value) {
  pc::outport(port, uint16_t(value << 8 | index));
}

uint8_t read_vga_reg(uint16_t port, uint8_t index) {
  pc::outportb(port, index);
  return pc::inportb(uint16_t(port + 1));
}

uint16_t draw_base() { return uint16_t(draw_page << 14); }

// The first loop lets a retrace already under way run out, so the caller gets a whole one and not
// its tail.
void wait_retrace() {
  while (pc::inportb(pc::status1_port) & pc::status1_retrace) {
  }
  while (!(pc::inportb(pc::status1_port) & pc::status1_retrace)) {
  }
}

namespace {
// Address of pixel (x, y) of the draw page; x is taken as unsigned.
inline uint16_t pixel_address(int16_t x, int16_t y) {
  // Four neighbouring pixels share one address and differ by plane, x & 3. On page 1, (5, 2) gives
  // 160 + 1 + 4000h = 40A1h, plane 1.
  return uint16_t(80 * y + (uint16_t(x) >> 2) + draw_base());
}
}  // namespace

void set_graphics_mode() {
  pc::regs r;
  r.ax = 0x0013;
  pc::int86(0x10, r);
  write_vga_reg(pc::seq_port, pc::seq_memory_mode, 0x06);     // chain-4 off, odd/even off
  write_vga_reg(pc::crtc_port, pc::crtc_underline, 0x00);     // doubleword addressing off
  write_vga_reg(pc::crtc_port, pc::crtc_mode_control, 0xE3);  // byte addressing
  // The map mask is still 0Fh from the mode set: all planes at once.
  for (uint32_t a = 0; a < 0x10000; a += 2) {
    // The counter is 32 bits wide because a 16-bit one would wrap before reaching 10000h; the loop
    // covers all four pages.
    pc::vga_write(uint16_t(a), 0);
    pc::vga_write(uint16_t(a + 1), 0);
  }
}

void set_text_mode() {
  pc::regs r;
  r.ax = 0x0003;
  pc::int86(0x10, r);
}

void select_draw_page(int16_t page) { draw_page = page; }

void show_page(int16_t page) {
  wait_retrace();
  // Only the high byte of the start address is written: page 2 gives 80h, for 8000h.
  write_vga_reg(pc::crtc_port, pc::crtc_start_high, uint8_t(page * 0x40));
}

void set_pages(int16_t view, int16_t draw) {
  select_draw_page(draw);
  show_page(view);
}

void clear_page(int16_t colour) {
  write_vga_reg(pc::seq_port, pc::seq_map_mask, 0x0F);
  uint16_t base = draw_base();
  uint8_t c = uint8_t(colour);
  // 80 bytes by 200 rows; with all planes enabled each byte sets four pixels.
  for (uint16_t i = 0; i < 16000; i += 2) {
    pc::vga_write(uint16_t(base + i), c);
    pc::vga_write(uint16_t(base + i + 1), c);
  }
}

void fill_page(int16_t page, int16_t colour) {
  // clear_page works on the draw page alone, so that is switched for the call and then put back.
  int16_t remembered = draw_page;
  select_draw_page(page);
  clear_page(colour);
  select_draw_page(remembered);
}

void copy_page(int16_t source, int16_t destination) {
  uint8_t mode = read_vga_reg(pc::gc_port, pc::gc_mode);
  write_vga_reg(pc::gc_port, pc::gc_mode, uint8_t((mode & 0xFD) | 0x01));  // write mode 1
  write_vga_reg(pc::seq_port, pc::seq_map_mask, 0x0F);
  uint16_t s = uint16_t(source << 14), d = uint16_t(destination << 14);
  for (uint16_t i = 0; i < 16000; i++) {
    // The read loads one byte from each plane into the latches; in write mode 1 the write stores
    // those latches and ignores its 0, moving four pixels at a time.
    pc::vga_read(uint16_t(s + i));
    pc::vga_write(uint16_t(d + i), 0);
  }
  write_vga_reg(pc::gc_port, pc::gc_mode, mode);
}

void put_pixel(int16_t x, int16_t y, int16_t colour, int16_t rop) {
  pc::outportb(pc::gc_port, pc::gc_rotate_function);
  // The function select sits in bits 3 and 4: op_xor gives 18h, while op_transparent (4 * 8 = 20h)
  // is masked to 0, a plain copy.
  pc::outportb(pc::gc_port + 1, uint8_t((rop * 8) & 0x18));
  write_vga_reg(pc::gc_port, pc::gc_read_map_select, uint8_t(x & 3));
  write_vga_reg(pc::seq_port, pc::seq_map_mask, uint8_t(1 << (x & 3)));
  uint16_t a = pixel_address(x, y);
  pc::vga_read(a);
  pc::vga_write(a, uint8_t(colour));
  // Back to plain copy, or later writes such as clear_page's would still be combined with the
  // latches.
  write_vga_reg(pc::gc_port, pc::gc_rotate_function, 0x00);
}

int16_t get_pixel(int16_t x, int16_t y) {
  write_vga_reg(pc::gc_port, pc::gc_read_map_select, uint8_t(x & 3));
  return pc::vga_read(pixel_address(x, y));
}

void select_write_plane(int16_t plane) {
  pc::outportb(pc::seq_port, pc::seq_map_mask);
  pc::outportb(pc::seq_port + 1, uint8_t(1 << plane));
}

void select_read_plane(int16_t plane) {
  pc::outportb(pc::gc_port, pc::gc_read_map_select);
  pc::outportb(pc::gc_port + 1, uint8_t(plane));
}

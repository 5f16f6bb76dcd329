// The DAC palette, one entry or all 256 at a time. Every access starts at the
// beginning of a vertical retrace; whole tables go in three chunks of 256
// bytes, one per retrace.
#include "graphics/graphics.h"
#include "platform/pc.h"

void set_dac_color(int16_t index, int16_t red, int16_t green, int16_t blue) {
  wait_retrace();
  pc::outportb(pc::dac_write_index, uint8_t(index));
  pc::outportb(pc::dac_data, uint8_t(red));
  pc::outportb(pc::dac_data, uint8_t(green));
  pc::outportb(pc::dac_data, uint8_t(blue));
}

void get_dac_color(int16_t index, int16_t* red, int16_t* green, int16_t* blue) {
  wait_retrace();
  pc::regs r;
  r.ax = 0x1015;
  r.bx = uint16_t(index);
  pc::int86(0x10, r);
  *red = pc::hi(r.dx);
  *green = pc::hi(r.cx);
  *blue = pc::lo(r.cx);
}

void load_palette(const uint8_t* table) {
  wait_retrace();
  pc::outportb(pc::dac_write_index, 0);
  for (int chunk = 0; chunk < 3; chunk++) {
    if (chunk > 0) wait_retrace();
    for (int i = 0; i < 256; i++) pc::outportb(pc::dac_data, table[chunk * 256 + i]);
  }
}

void read_palette(uint8_t* table) {
  wait_retrace();
  pc::outportb(pc::dac_read_index, 0);
  for (int chunk = 0; chunk < 3; chunk++) {
    if (chunk > 0) wait_retrace();
    for (int i = 0; i < 256; i++) table[chunk * 256 + i] = pc::inportb(pc::dac_data);
  }
}

// The picture the monitor shows, scanned out of display memory from the CRTC
// start address through the pel mask and the DAC, and cost-free inspection
// of display memory for tests and dumps.
#include "platform/devices.h"
#include "platform/vga.h"

namespace pc {

namespace {

inline uint8_t plane_at(int plane, uint32_t address) {
  return uint8_t(g_vga.memory[address & 0xFFFF] >> (plane * 8));
}

}  // namespace

// The colour rule of formats::to_eight, written again here as the platform
// uses no other level; tests/platform/vga_model_test.cpp checks that the two
// agree for all 64 values.
uint32_t eight_bit(uint8_t six) { return (uint32_t(six) * 255 + 31) / 63; }

void scan_out(uint32_t* rgb) { scan_out(rgb, &g_vga.dac[0][0]); }

void scan_out(uint32_t* rgb, const uint8_t* dac768) {
  vga_state& v = g_vga;
  v.changed = false;
  if (!v.graphics) {
    for (int i = 0; i < 320 * 200; i++) rgb[i] = 0;
    return;
  }
  uint32_t colour[256];
  for (int i = 0; i < 256; i++) {
    const uint8_t* e = dac768 + 3 * (i & v.pel_mask);
    colour[i] = eight_bit(e[0]) << 16 | eight_bit(e[1]) << 8 | eight_bit(e[2]);
  }
  uint32_t start = uint32_t(v.crtc[crtc_start_high]) << 8 | v.crtc[crtc_start_low];
  if (v.crtc[crtc_underline] & underline_doubleword) {
    // Chained layout: consecutive pixels in consecutive planes, each plane
    // using every fourth address.
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 320; x++) {
        uint32_t a = (start * 4 + 320u * y + x) & 0xFFFF;
        *rgb++ = colour[plane_at(a & 3, a & 0xFFFC)];
      }
    return;
  }
  for (int y = 0; y < 200; y++) {
    uint32_t row = start + 80u * y;
    for (int x = 0; x < 320; x++) *rgb++ = colour[plane_at(x & 3, row + (x >> 2))];
  }
}

bool picture_changed() { return g_vga.changed; }

uint8_t page_pixel(int page, int x, int y) {
  return plane_at(x & 3, uint32_t(page) * 0x4000 + 80u * y + (unsigned(x) >> 2));
}

uint8_t plane_byte(int plane, uint16_t offset) { return plane_at(plane & 3, offset); }

}  // namespace pc

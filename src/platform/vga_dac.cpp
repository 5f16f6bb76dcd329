// The DAC: 256 colour registers of three 6-bit intensities behind one
// address register, read (3C7h) and write (3C8h) index ports that set it, and
// a data port (3C9h) that moves one intensity per access and steps the
// address after the third; 3C6h is the pel mask.
#include <cstring>

#include "platform/default_palette.h"
#include "platform/devices.h"
#include "platform/vga.h"

namespace pc {

void dac_load_default() {
  vga_state& v = g_vga;
  const uint8_t* p = default_palette();
  for (int i = 0; i < 256; i++)
    for (int c = 0; c < 3; c++) v.dac[i][c] = p[3 * i + c] & 0x3F;
  v.changed = true;
}

uint8_t dac_in(uint16_t port) {
  vga_state& v = g_vga;
  switch (port) {
    case 0x3C6:
      return v.pel_mask;
    case 0x3C7:
      return v.dac_reading ? 0x03 : 0x00;  // DAC state
    case 0x3C8:
      return v.dac_address;
    default: {
      uint8_t value = v.dac[v.dac_address][v.dac_component];
      if (++v.dac_component == 3) {
        v.dac_component = 0;
        v.dac_address++;
      }
      return value;
    }
  }
}

void dac_out(uint16_t port, uint8_t value) {
  vga_state& v = g_vga;
  switch (port) {
    case 0x3C6:
      v.pel_mask = value;
      v.changed = true;
      break;
    case 0x3C7:
    case 0x3C8:
      v.dac_address = value;
      v.dac_component = 0;
      v.dac_reading = port == 0x3C7;
      break;
    default:
      v.dac_pending[v.dac_component] = value & 0x3F;
      if (++v.dac_component == 3) {
        std::memcpy(v.dac[v.dac_address], v.dac_pending, 3);
        v.dac_component = 0;
        v.dac_address++;
        v.changed = true;
      }
      break;
  }
}

void vga_read_dac(uint8_t index, uint8_t* r, uint8_t* g, uint8_t* b) {
  const uint8_t* e = g_vga.dac[index];
  *r = e[0];
  *g = e[1];
  *b = e[2];
}

uint8_t dac_entry(int index, int channel) { return g_vga.dac[index & 0xFF][unsigned(channel) % 3]; }

}  // namespace pc

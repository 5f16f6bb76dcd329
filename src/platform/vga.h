// The VGA's internal state, shared by the files of the VGA model (ports,
// display memory, DAC, scan-out). Internal to platform/.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "platform/vga_registers.h"

namespace pc {

// Display memory: 64 K addresses, each holding one byte of each of the four
// planes, plane p in bits 8p..8p+7. Keeping the planes of an address together
// lets the write path work on all four planes at once.
inline constexpr uint32_t vga_addresses = 0x10000;

// Timing of a 70 Hz frame (mode 13h: 449 scan lines of 31.778 us, 400 shown,
// vertical retrace on lines 412 and 413).
inline constexpr ns_t vga_line_ns = 31778;
inline constexpr ns_t vga_line_shown_ns = 25422;
inline constexpr int vga_lines = 449;
inline constexpr int vga_lines_shown = 400;
inline constexpr int vga_retrace_first = 412;
inline constexpr int vga_retrace_lines = 2;
inline constexpr ns_t vga_frame_ns = vga_line_ns * vga_lines;

// Expands the four low bits of a plane mask to a 32-bit mask of plane bytes.
inline uint32_t plane_bytes(uint8_t planes) {
  return (planes & 1 ? 0x000000FFu : 0) | (planes & 2 ? 0x0000FF00u : 0) |
         (planes & 4 ? 0x00FF0000u : 0) | (planes & 8 ? 0xFF000000u : 0);
}

struct vga_state {
  uint32_t memory[vga_addresses];
  uint32_t latch;

  uint8_t seq_index;
  uint8_t seq[8];
  uint8_t gc_index;
  uint8_t gc[16];
  uint8_t crtc_index;
  uint8_t crtc[32];
  uint8_t attr_index;
  bool attr_flip;  // false: the next 3C0h write is an index
  uint8_t attr[32];
  uint8_t misc_output;

  // Derived from the registers on every register write, for the memory path.
  uint32_t map_mask32;
  uint32_t set_reset32;
  uint32_t enable_set_reset32;
  uint32_t colour_compare32;
  uint32_t dont_care32;
  uint32_t bit_mask32;
  uint8_t rotate;
  uint8_t function;  // 0 replace, 1 AND, 2 OR, 3 XOR
  uint8_t write_mode;
  uint8_t read_mode;
  uint8_t read_plane_shift;
  bool chain4;
  bool plain_write;  // write mode 0 storing the byte as it is: the common case

  // DAC: one address register shared by reads and writes, as on the chip.
  uint8_t dac[256][3];
  uint8_t dac_address;
  uint8_t dac_component;
  uint8_t dac_pending[3];
  bool dac_reading;
  uint8_t pel_mask;

  bool graphics;  // false in text mode: scan-out shows black
  bool changed;   // since the last scan_out
};

extern vga_state g_vga;

void vga_update_derived();
uint8_t dac_in(uint16_t port);
void dac_out(uint16_t port, uint8_t v);
void dac_load_default();

}  // namespace pc

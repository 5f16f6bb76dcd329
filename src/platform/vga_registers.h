// The VGA's ports and register indices, by name: the graphics routines write
// them and the VGA model keeps its registers by these indices. The model's
// port switch (vga_ports.cpp) lists every port by its number, as a data sheet
// does, the ones without a name here included.
#pragma once

#include <cstdint>

namespace pc {

// Ports. The sequencer, graphics controller and CRT controller take a
// register index at their port and its value at the port after it.
enum : uint16_t {
  seq_port = 0x3C4,
  dac_read_index = 0x3C7,
  dac_write_index = 0x3C8,
  dac_data = 0x3C9,
  gc_port = 0x3CE,
  crtc_port = 0x3D4,
  status1_port = 0x3DA,  // input status 1
};
inline constexpr uint8_t status1_retrace = 0x08;  // set during vertical retrace

// Sequencer registers.
enum : uint8_t { seq_map_mask = 2, seq_memory_mode = 4 };
inline constexpr uint8_t memory_mode_chain4 = 0x08;

// Graphics controller registers.
enum : uint8_t {
  gc_set_reset = 0,
  gc_enable_set_reset = 1,
  gc_colour_compare = 2,
  gc_rotate_function = 3,
  gc_read_map_select = 4,
  gc_mode = 5,
  gc_misc = 6,
  gc_colour_dont_care = 7,
  gc_bit_mask = 8,
};

// CRT controller registers the model acts on.
enum : uint8_t {
  crtc_start_high = 0x0C,
  crtc_start_low = 0x0D,
  crtc_underline = 0x14,
  crtc_mode_control = 0x17,
};
inline constexpr uint8_t underline_doubleword = 0x40;

}  // namespace pc

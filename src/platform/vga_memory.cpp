// Display memory as the processor sees it through the graphics controller:
// reads load the latches and return a plane (read mode 0) or a colour
// comparison (read mode 1); writes pass through the selected write mode, the
// logical function with the latches, the bit mask and the map mask.
#include "platform/devices.h"
#include "platform/vga.h"

namespace pc {

namespace {

inline uint8_t rotate_right(uint8_t b, uint8_t n) {
  return n ? uint8_t((b >> n) | (b << (8 - n))) : b;
}

// The logical function of the rotate/function register, on all planes.
inline uint32_t combine(uint32_t value, uint32_t latch, uint8_t function) {
  switch (function) {
    case 1:
      return value & latch;
    case 2:
      return value | latch;
    case 3:
      return value ^ latch;
    default:
      return value;
  }
}

// Bit mask: masked-off bits keep the latched value.
inline uint32_t apply_bit_mask(uint32_t value, uint32_t latch, uint32_t mask) {
  return (value & mask) | (latch & ~mask);
}

// The four plane bytes that a CPU write of `b` produces.
inline uint32_t write_path(const vga_state& v, uint8_t b) {
  switch (v.write_mode) {
    case 0: {
      uint32_t value = uint32_t(rotate_right(b, v.rotate)) * 0x01010101u;
      value = (value & ~v.enable_set_reset32) | (v.set_reset32 & v.enable_set_reset32);
      return apply_bit_mask(combine(value, v.latch, v.function), v.latch, v.bit_mask32);
    }
    case 1:
      return v.latch;
    case 2: {
      uint32_t value = plane_bytes(b);
      return apply_bit_mask(combine(value, v.latch, v.function), v.latch, v.bit_mask32);
    }
    default: {
      uint32_t mask = uint32_t(rotate_right(b, v.rotate)) * 0x01010101u & v.bit_mask32;
      return apply_bit_mask(combine(v.set_reset32, v.latch, v.function), v.latch, mask);
    }
  }
}

}  // namespace

uint8_t vga_mem_read(uint16_t off) {
  vga_state& v = g_vga;
  unsigned plane_shift = v.read_plane_shift;
  uint16_t address = off;
  if (v.chain4) {
    plane_shift = (off & 3u) * 8;
    address = off & 0xFFFC;
  }
  v.latch = v.memory[address];
  if (v.read_mode == 0) return uint8_t(v.latch >> plane_shift);
  // Colour compare: a bit is 1 where every plane that counts matches.
  uint32_t differ = (v.latch ^ v.colour_compare32) & v.dont_care32;
  return uint8_t(~(differ | differ >> 8 | differ >> 16 | differ >> 24));
}

void vga_mem_write(uint16_t off, uint8_t b) {
  vga_state& v = g_vga;
  uint32_t enabled = v.map_mask32;
  uint16_t address = off;
  if (v.chain4) {
    enabled &= 0xFFu << ((off & 3u) * 8);
    address = off & 0xFFFC;
  }
  uint32_t& cell = v.memory[address];
  uint32_t value = v.plain_write ? uint32_t(b) * 0x01010101u : write_path(v, b);
  cell = (cell & ~enabled) | (value & enabled);
  v.changed = true;
}

}  // namespace pc

// A fresh machine in the editor's graphics mode, page fixtures with distinct
// values, page snapshots and the VGA register state as the routines leave it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/graphics.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace gfx {

// Every pixel of the four 16 KB slots of a plane, spare bytes included.
using memory_image = std::vector<uint8_t>;

inline memory_image whole_memory() {
  memory_image m(4 * 0x10000);
  for (int p = 0; p < 4; p++)
    for (uint32_t a = 0; a < 0x10000; a++) m[p * 0x10000 + a] = pc::plane_byte(p, uint16_t(a));
  return m;
}

inline int pixel(int page, int x, int y) { return pc::page_pixel(page, x, y); }

// A value that differs between neighbouring pixels, rows and pages, and is
// never 0, so that shifted, swapped or missing pixels show.
inline uint8_t pattern(int page, int x, int y) {
  return uint8_t((x * 7 + y * 31 + page * 101) % 251 + 1);
}

// Writes `pattern` into all 64 KB of every plane (pages and spare bytes) with
// the VGA's plain write path, then puts the registers back.
inline void paint_memory() {
  for (int p = 0; p < 4; p++) {
    select_write_plane(int16_t(p));
    for (uint32_t a = 0; a < 0x10000; a++) {
      int page = int(a >> 14), rest = int(a & 0x3FFF);
      pc::vga_write(uint16_t(a), pattern(page, (rest % 80) * 4 + p, rest / 80));
    }
  }
  select_write_plane(0);
  pc::outport(0x3C4, 0x0F02);
}

inline uint8_t gc_reg(uint8_t i) {
  pc::outportb(0x3CE, i);
  return pc::inportb(0x3CF);
}
inline uint8_t seq_reg(uint8_t i) {
  pc::outportb(0x3C4, i);
  return pc::inportb(0x3C5);
}

// The state every routine must leave: write mode 0, replace, no rotation,
// bit mask FFh, set/reset disabled.
inline void expect_resting_registers() {
  EXPECT_EQ(gc_reg(5) & 0x03, 0) << "write mode";
  EXPECT_EQ(gc_reg(3), 0) << "function select / rotate";
  EXPECT_EQ(gc_reg(8), 0xFF) << "bit mask";
  EXPECT_EQ(gc_reg(1), 0) << "enable set/reset";
}

class Graphics : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  static void start(uint32_t memory_kb = 400) {
    pc::machine_config cfg;
    cfg.memory_kb = memory_kb;
    pc::machine_reset(cfg);
    graphics_reset();
    set_graphics_mode();
  }
};

}  // namespace gfx

// The display memory and the DAC as a whole, for copies of the editor's state
// taken and put back from the host side.
#include <cstddef>
#include <cstring>

#include "platform/machine.h"
#include "platform/vga.h"

namespace pc {

void read_display(uint8_t (*out)[4]) {
  for (uint32_t a = 0; a < vga_addresses; a++) {
    uint32_t w = g_vga.memory[a];
    for (int p = 0; p < 4; p++) out[a][p] = uint8_t(w >> (8 * p));
  }
}

void write_display(const uint8_t (*in)[4]) {
  for (uint32_t a = 0; a < vga_addresses; a++)
    g_vga.memory[a] = uint32_t(in[a][0]) | uint32_t(in[a][1]) << 8 | uint32_t(in[a][2]) << 16 |
                      uint32_t(in[a][3]) << 24;
  g_vga.changed = true;
}

void read_dac(uint8_t* out768) { std::memcpy(out768, g_vga.dac, 768); }

namespace {
struct traceless_save {
  ns_t now, due, waited;
  uint64_t epoch;
  uint8_t registers[sizeof(vga_state) - offsetof(vga_state, latch)];
} saved;
uint8_t* vga_registers() { return reinterpret_cast<uint8_t*>(&g_vga.latch); }
}  // namespace

void begin_traceless() {
  saved.now = detail::g_now;
  saved.due = detail::g_due;
  saved.waited = detail::g_waited;
  saved.epoch = detail::g_epoch;
  std::memcpy(saved.registers, vga_registers(), sizeof saved.registers);
  detail::g_due = ~ns_t(0);
}

void end_traceless() {
  // Something scheduled meanwhile keeps its time.
  ns_t due = detail::g_due < saved.due ? detail::g_due : saved.due;
  detail::g_now = saved.now;
  detail::g_due = due;
  detail::g_waited = saved.waited;
  detail::g_epoch = saved.epoch;
  std::memcpy(vga_registers(), saved.registers, sizeof saved.registers);
}

void write_dac(const uint8_t* in768) {
  for (int i = 0; i < 768; i++) g_vga.dac[i / 3][i % 3] = in768[i] & 0x3F;
  g_vga.changed = true;
}

}  // namespace pc

// The VGA's register ports: sequencer, graphics controller, CRT controller,
// attribute controller, miscellaneous output and input status 1, and the
// register sets that a BIOS mode set leaves.
#include <algorithm>
#include <cstring>

#include "platform/devices.h"
#include "platform/vga.h"

namespace pc {

// Holds the one VGA state that the memory, DAC and scan-out code share, and turns port accesses
// into changes of it. An index port write only selects a register; the data write after it stores
// the raw value and, for the sequencer and graphics controller, refreshes the decoded fields that
// vga_mem_read and vga_mem_write work from. Reset and mode set load whole register sets instead
// and then rebuild all decoded fields at once, which any other bulk change of the raw registers
// must do too.
vga_state g_vga;

namespace {
void update_plain_write() {
  vga_state& v = g_vga;
  // Under these settings write_path would just return the byte repeated in all four planes, so
  // vga_mem_write skips it. The map mask is no condition, as it is applied on both paths.
  v.plain_write = v.write_mode == 0 && v.rotate == 0 && v.function == 0 &&
                  (v.gc[gc_enable_set_reset] & 0x0F) == 0 && v.gc[gc_bit_mask] == 0xFF;
}

// Register writes are frequent (several per pixel), so each updates only
// what depends on it.
void seq_written(uint8_t index) {
  vga_state& v = g_vga;
  if (index == seq_map_mask)
    v.map_mask32 = plane_bytes(v.seq[seq_map_mask]);
  else if (index == seq_memory_mode)
    v.chain4 = (v.seq[seq_memory_mode] & memory_mode_chain4) != 0;
}

void gc_written(uint8_t index) {
  vga_state& v = g_vga;
  switch (index) {
    case gc_set_reset:
      // No update_plain_write here: this value has no effect on mode 0 writes while enable
      // set/reset is 0, which plain_write requires.
      v.set_reset32 = plane_bytes(v.gc[gc_set_reset]);
      return;
    case gc_enable_set_reset:
      v.enable_set_reset32 = plane_bytes(v.gc[gc_enable_set_reset]);
      return update_plain_write();
    case gc_colour_compare:
      v.colour_compare32 = plane_bytes(v.gc[gc_colour_compare]);
      return;
    case gc_rotate_function:
      // Example: 0x1A gives rotate 2 and function 3, the XOR with the latches.
      v.rotate = v.gc[gc_rotate_function] & 7;
      v.function = (v.gc[gc_rotate_function] >> 3) & 3;
      return update_plain_write();
    case gc_read_map_select:
      v.read_plane_shift = uint8_t((v.gc[gc_read_map_select] & 3) * 8);
      return;
    case gc_mode:
      v.write_mode = v.gc[gc_mode] & 3;
      v.read_mode = (v.gc[gc_mode] >> 3) & 1;
      return update_plain_write();
    case gc_colour_dont_care:
      v.dont_care32 = plane_bytes(v.gc[gc_colour_dont_care]);
      return;
    case gc_bit_mask:
      // The mask picks bits within a byte, the same in each plane: 0x0F becomes 0x0F0F0F0F.
      v.bit_mask32 = uint32_t(v.gc[gc_bit_mask]) * 0x01010101u;
      return update_plain_write();
  }
}

}  // namespace

// After a whole register set changed: every register counts as written.
void vga_update_derived() {
  // Indices without a decoded field do nothing. plain_write may be computed from half-updated
  // fields on the way, but the bit mask, the last case reached, computes it again from final ones.
  for (size_t i = 0; i < sizeof g_vga.seq; i++) seq_written(uint8_t(i));
  for (size_t i = 0; i < sizeof g_vga.gc; i++) gc_written(uint8_t(i));
}

namespace {

// Standard register sets of the two modes the editor uses.
constexpr uint8_t seq_13h[5] = {0x03, 0x01, 0x0F, 0x00, 0x0E};
constexpr uint8_t gc_13h[9] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF};
// Entry 0x14 is 0x40, the doubleword bit, so scan_out takes its chained path; this must agree with
// the memory mode 0x0E in seq_13h, whose bit 3 turns chain4 on.
constexpr uint8_t crtc_13h[25] = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00,
                                  0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                  0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};
constexpr uint8_t attr_13h[21] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                                  0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00};

constexpr uint8_t seq_03h[5] = {0x03, 0x00, 0x03, 0x00, 0x02};
constexpr uint8_t gc_03h[9] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x0F, 0xFF};
constexpr uint8_t crtc_03h[25] = {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                  0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                  0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr uint8_t attr_03h[21] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
                                  0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00};

void load_registers(const uint8_t* seq, const uint8_t* gc, const uint8_t* crtc, const uint8_t* attr,
                    uint8_t misc) {
  vga_state& v = g_vga;
  // Clearing first leaves zeros in register slots beyond the standard sets.
  std::memset(v.seq, 0, sizeof v.seq);
  std::memset(v.gc, 0, sizeof v.gc);
  std::memset(v.crtc, 0, sizeof v.crtc);
  std::memset(v.attr, 0, sizeof v.attr);
  std::memcpy(v.seq, seq, 5);
  std::memcpy(v.gc, gc, 9);
  std::memcpy(v.crtc, crtc, 25);
  std::memcpy(v.attr, attr, 21);
  v.misc_output = misc;
  v.seq_index = v.gc_index = v.crtc_index = v.attr_index = 0;
  // The next write to 3C0h is then taken as an index.
  v.attr_flip = false;
  v.pel_mask = 0xFF;
  v.changed = true;
  vga_update_derived();
}

// Input status 1: bit 3 during the vertical retrace, bit 0 whenever the
// beam is not drawing (horizontal or vertical blanking).
uint8_t input_status_1() {
  // No beam position is stored: line and place in the line follow from the clock alone, with each
  // frame starting at the first shown line.
  ns_t in_frame = now() % vga_frame_ns;
  int line = int(in_frame / vga_line_ns);
  ns_t in_line = in_frame % vga_line_ns;
  uint8_t s = 0;
  if (line >= vga_retrace_first && line < vga_retrace_first + vga_retrace_lines) s |= 0x08;
  if (line >= vga_lines_shown || in_line >= vga_line_shown_ns) s |= 0x01;
  return s;
}

// One port takes index and data in turn. After a read of 3DAh, writing 0x10 and then 0x41 sets
// attr[0x10] to 0x41. Bit 5 of the index is kept for reading back but does not take part in the
// selection.
void attr_out(uint8_t value) {
  vga_state& v = g_vga;
  if (!v.attr_flip)
    v.attr_index = value & 0x3F;
  else
    v.attr[v.attr_index & 0x1F] = value;
  v.attr_flip = !v.attr_flip;
}

}  // namespace

void vga_reset() {
  vga_state& v = g_vga;
  std::fill(std::begin(v.memory), std::end(v.memory), 0u);
  // load_registers leaves the latches and the DAC alone, so reset sets them itself.
  v.latch = 0;
  load_registers(seq_03h, gc_03h, crtc_03h, attr_03h, 0x67);
  v.graphics = false;
  v.dac_address = 0;
  v.dac_component = 0;
  v.dac_reading = false;
  dac_load_default();
}

void vga_set_mode(uint8_t mode) {
  vga_state& v = g_vga;
  // Bit 7 is a flag, not part of the mode number: 0x93 selects mode 13h but keeps display memory.
  if ((mode & 0x7F) == 0x13) {
    load_registers(seq_13h, gc_13h, crtc_13h, attr_13h, 0x63);
    dac_load_default();
    if (!(mode & 0x80)) std::fill(std::begin(v.memory), std::end(v.memory), 0u);
    v.graphics = true;
  } else {
    // Every other mode number lands here, and both display memory and the DAC keep their contents.
    load_registers(seq_03h, gc_03h, crtc_03h, attr_03h, 0x67);
    v.graphics = false;
  }
  v.changed = true;
}

uint8_t vga_in(uint16_t port) {
  vga_state& v = g_vga;
  switch (port) {
    case 0x3C0:
      return v.attr_index;
    case 0x3C1:
      return v.attr[v.attr_index & 0x1F];
    case 0x3C2:
      return 0x10;  // input status 0: switch sense
    case 0x3C4:
      return v.seq_index;
    case 0x3C5:
      return v.seq[v.seq_index & 7];
    case 0x3C6:
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
      return dac_in(port);
    case 0x3CA:
      return 0;  // feature control
    case 0x3CC:
      return v.misc_output;
    case 0x3CE:
      return v.gc_index;
    case 0x3CF:
      return v.gc[v.gc_index & 0x0F];
    case 0x3D4:
      return v.crtc_index;
    case 0x3D5:
      return v.crtc[v.crtc_index & 0x1F];
    case 0x3DA:
      // This side effect of the read lets a program bring 3C0h to its index phase whatever was
      // written before.
      v.attr_flip = false;
      return input_status_1();
    default:
      return 0xFF;
  }
}

void vga_out(uint16_t port, uint8_t value) {
  vga_state& v = g_vga;
  switch (port) {
    case 0x3C0:
      attr_out(value);
      break;
    case 0x3C2:
      v.misc_output = value;
      break;
    case 0x3C4:
      v.seq_index = value;
      break;
    case 0x3C5:
      // The index is stored whole and masked on use, so 0x0A reads back as 0x0A yet selects
      // register 2; seq_written needs the same masked value.
      v.seq[v.seq_index & 7] = value;
      seq_written(v.seq_index & 7);
      break;
    case 0x3C6:
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
      dac_out(port, value);
      break;
    case 0x3CE:
      v.gc_index = value;
      break;
    case 0x3CF:
      v.gc[v.gc_index & 0x0F] = value;
      gc_written(v.gc_index & 0x0F);
      break;
    case 0x3D4:
      v.crtc_index = value;
      break;
    case 0x3D5:
      v.crtc[v.crtc_index & 0x1F] = value;
      // scan_out reads the start address and the underline register from here, so the picture may
      // differ.
      v.changed = true;
      break;
    default:
      break;
  }
}

}  // namespace pc

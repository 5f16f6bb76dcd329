// The BIOS data area at segment 40h: its offsets and flag bits by name, for
// the BIOS stand-in and for the editor, which reads the tick count and the
// keyboard buffer pointers there.
#pragma once

#include <cstdint>

namespace pc::bda {

inline constexpr uint16_t seg = 0x40;

enum : uint16_t {
  shift_flags = 0x17,   // 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt, 4-7 lock states
  shift_flags2 = 0x18,  // 0 left Ctrl, 1 left Alt, 4-7 lock keys held
  kbd_head = 0x1A,
  kbd_tail = 0x1C,
  kbd_buffer = 0x1E,  // 16 words
  video_mode = 0x49,
  video_columns = 0x4A,
  tick_count = 0x6C,  // dword
  midnight = 0x70,
  ctrl_break = 0x71,
  kbd_start = 0x80,
  kbd_end = 0x82,
  kbd_status3 = 0x96,  // 0 last byte E1, 1 last byte E0, 2 right Ctrl, 3 right Alt, 4 101 keys
};

enum : uint8_t {
  right_shift = 0x01,
  left_shift = 0x02,
  ctrl = 0x04,
  alt = 0x08,
  scroll_lock = 0x10,
  num_lock = 0x20,
  caps_lock = 0x40,
  insert = 0x80,
};

}  // namespace pc::bda

namespace pc {
void bios_keyboard_isr();  // vector 9: port 60h to shift flags and buffer
}

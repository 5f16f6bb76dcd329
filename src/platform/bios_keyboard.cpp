// The BIOS keyboard interrupt (vector 9): reads the byte from port 60h, keeps
// the shift flags and puts the character/scan pair of each key press into the
// 16-word type-ahead buffer, as INT 16h function 00h reports them.
#include "platform/bios_data.h"
#include "platform/devices.h"

namespace pc {

namespace {

constexpr uint16_t none = 0xFFFF;  // the combination stores nothing

// Character/scan pairs by make code 00h-53h: plain, Shift, Ctrl, Alt.
// Shift-like keys and lock keys are handled before the table is consulted.
struct key_codes {
  uint16_t plain, shift, ctrl, alt;
};

constexpr key_codes table[0x54] = {
    {none, none, none, none},          // 00
    {0x011B, 0x011B, 0x011B, none},    // 01 Esc
    {0x0231, 0x0221, none, 0x7800},    // 02 1 !
    {0x0332, 0x0340, 0x0300, 0x7900},  // 03 2 @
    {0x0433, 0x0423, none, 0x7A00},    // 04 3 #
    {0x0534, 0x0524, none, 0x7B00},    // 05 4 $
    {0x0635, 0x0625, none, 0x7C00},    // 06 5 %
    {0x0736, 0x075E, 0x071E, 0x7D00},  // 07 6 ^
    {0x0837, 0x0826, none, 0x7E00},    // 08 7 &
    {0x0938, 0x092A, none, 0x7F00},    // 09 8 *
    {0x0A39, 0x0A28, none, 0x8000},    // 0A 9 (
    {0x0B30, 0x0B29, none, 0x8100},    // 0B 0 )
    {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},  // 0C - _
    {0x0D3D, 0x0D2B, none, 0x8300},    // 0D = +
    {0x0E08, 0x0E08, 0x0E7F, none},    // 0E Backspace
    {0x0F09, 0x0F00, none, none},      // 0F Tab
    {0x1071, 0x1051, 0x1011, 0x1000},  // 10 q
    {0x1177, 0x1157, 0x1117, 0x1100},  // 11 w
    {0x1265, 0x1245, 0x1205, 0x1200},  // 12 e
    {0x1372, 0x1352, 0x1312, 0x1300},  // 13 r
    {0x1474, 0x1454, 0x1414, 0x1400},  // 14 t
    {0x1579, 0x1559, 0x1519, 0x1500},  // 15 y
    {0x1675, 0x1655, 0x1615, 0x1600},  // 16 u
    {0x1769, 0x1749, 0x1709, 0x1700},  // 17 i
    {0x186F, 0x184F, 0x180F, 0x1800},  // 18 o
    {0x1970, 0x1950, 0x1910, 0x1900},  // 19 p
    {0x1A5B, 0x1A7B, 0x1A1B, none},    // 1A [ {
    {0x1B5D, 0x1B7D, 0x1B1D, none},    // 1B ] }
    {0x1C0D, 0x1C0D, 0x1C0A, none},    // 1C Enter
    {none, none, none, none},          // 1D Ctrl
    {0x1E61, 0x1E41, 0x1E01, 0x1E00},  // 1E a
    {0x1F73, 0x1F53, 0x1F13, 0x1F00},  // 1F s
    {0x2064, 0x2044, 0x2004, 0x2000},  // 20 d
    {0x2166, 0x2146, 0x2106, 0x2100},  // 21 f
    {0x2267, 0x2247, 0x2207, 0x2200},  // 22 g
    {0x2368, 0x2348, 0x2308, 0x2300},  // 23 h
    {0x246A, 0x244A, 0x240A, 0x2400},  // 24 j
    {0x256B, 0x254B, 0x250B, 0x2500},  // 25 k
    {0x266C, 0x264C, 0x260C, 0x2600},  // 26 l
    {0x273B, 0x273A, none, none},      // 27 ; :
    {0x2827, 0x2822, none, none},      // 28 ' "
    {0x2960, 0x297E, none, none},      // 29 ` ~
    {none, none, none, none},          // 2A left Shift
    {0x2B5C, 0x2B7C, 0x2B1C, none},    // 2B \ |
    {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},  // 2C z
    {0x2D78, 0x2D58, 0x2D18, 0x2D00},  // 2D x
    {0x2E63, 0x2E43, 0x2E03, 0x2E00},  // 2E c
    {0x2F76, 0x2F56, 0x2F16, 0x2F00},  // 2F v
    {0x3062, 0x3042, 0x3002, 0x3000},  // 30 b
    {0x316E, 0x314E, 0x310E, 0x3100},  // 31 n
    {0x326D, 0x324D, 0x320D, 0x3200},  // 32 m
    {0x332C, 0x333C, none, none},      // 33 , <
    {0x342E, 0x343E, none, none},      // 34 . >
    {0x352F, 0x353F, none, none},      // 35 / ?
    {none, none, none, none},          // 36 right Shift
    {0x372A, 0x372A, none, none},      // 37 keypad *
    {none, none, none, none},          // 38 Alt
    {0x3920, 0x3920, 0x3920, 0x3920},  // 39 Space
    {none, none, none, none},          // 3A Caps Lock
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // 3B F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},  // 3C F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},  // 3D F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},  // 3E F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},  // 3F F5
    {0x4000, 0x5900, 0x6300, 0x6D00},  // 40 F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},  // 41 F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},  // 42 F8
    {0x4300, 0x5C00, 0x6600, 0x7000},  // 43 F9
    {0x4400, 0x5D00, 0x6700, 0x7100},  // 44 F10
    {none, none, none, none},          // 45 Num Lock
    {none, none, none, none},          // 46 Scroll Lock
    {0x4700, 0x4737, 0x7700, none},    // 47 Home  7
    {0x4800, 0x4838, none, none},      // 48 Up    8
    {0x4900, 0x4939, 0x8400, none},    // 49 PgUp  9
    {0x4A2D, 0x4A2D, none, none},      // 4A keypad -
    {0x4B00, 0x4B34, 0x7300, none},    // 4B Left  4
    {none, 0x4C35, none, none},        // 4C keypad 5
    {0x4D00, 0x4D36, 0x7400, none},    // 4D Right 6
    {0x4E2B, 0x4E2B, none, none},      // 4E keypad +
    {0x4F00, 0x4F31, 0x7500, none},    // 4F End   1
    {0x5000, 0x5032, none, none},      // 50 Down  2
    {0x5100, 0x5133, 0x7600, none},    // 51 PgDn  3
    {0x5200, 0x5230, none, none},      // 52 Ins   0
    {0x5300, 0x532E, none, none},      // 53 Del   .
};

bool is_letter(uint8_t code) {
  return (code >= 0x10 && code <= 0x19) || (code >= 0x1E && code <= 0x26) ||
         (code >= 0x2C && code <= 0x32);
}
bool is_keypad(uint8_t code) { return code >= 0x47 && code <= 0x53; }

struct keyboard_bios_state {
  int skip = 0;  // bytes of the Pause sequence still to swallow
};

keyboard_bios_state kb;

uint8_t flags() { return peekb(bda::seg, bda::shift_flags); }
void set_bits(uint16_t off, uint8_t bits, bool on) {
  uint8_t v = peekb(bda::seg, off);
  pokeb(bda::seg, off, on ? uint8_t(v | bits) : uint8_t(v & ~bits));
}

void store(uint16_t key) {
  uint16_t tail = peek(bda::seg, bda::kbd_tail);
  uint16_t next = uint16_t(tail + 2);
  if (next >= peek(bda::seg, bda::kbd_end)) next = peek(bda::seg, bda::kbd_start);
  if (next == peek(bda::seg, bda::kbd_head)) return;  // full: the key is lost
  poke(bda::seg, tail, key);
  poke(bda::seg, bda::kbd_tail, next);
}

// Ctrl and Alt are held when either of their two keys is.
void shift_key(uint8_t code, bool extended, bool down) {
  switch (code) {
    case 0x2A:
      set_bits(bda::shift_flags, bda::left_shift, down);
      return;
    case 0x36:
      set_bits(bda::shift_flags, bda::right_shift, down);
      return;
    case 0x1D:
      if (extended)
        set_bits(bda::kbd_status3, 0x04, down);
      else
        set_bits(bda::shift_flags2, 0x01, down);
      break;
    case 0x38:
      if (extended)
        set_bits(bda::kbd_status3, 0x08, down);
      else
        set_bits(bda::shift_flags2, 0x02, down);
      break;
  }
  uint8_t left = peekb(bda::seg, bda::shift_flags2);
  uint8_t right = peekb(bda::seg, bda::kbd_status3);
  set_bits(bda::shift_flags, bda::ctrl, ((left | right >> 2) & 0x01) != 0);
  set_bits(bda::shift_flags, bda::alt, ((left >> 1 | right >> 3) & 0x01) != 0);
}

// Caps, Num and Scroll Lock toggle once per press, not on typematic repeats.
void lock_key(uint8_t bit, bool down) {
  bool held = (peekb(bda::seg, bda::shift_flags2) & bit) != 0;
  if (down && !held) pokeb(bda::seg, bda::shift_flags, uint8_t(flags() ^ bit));
  set_bits(bda::shift_flags2, bit, down);
}

uint16_t translate(uint8_t code, bool extended) {
  const key_codes& k = table[code];
  uint8_t f = flags();
  if (f & bda::alt) return extended ? none : k.alt;
  if (f & bda::ctrl) return k.ctrl;
  bool shift = (f & (bda::left_shift | bda::right_shift)) != 0;
  if (is_letter(code)) return (shift != ((f & bda::caps_lock) != 0)) ? k.shift : k.plain;
  if (is_keypad(code) && !extended)
    return (shift != ((f & bda::num_lock) != 0)) ? k.shift : k.plain;
  if (is_keypad(code)) return k.plain;  // grey cursor keys never give digits
  return shift ? k.shift : k.plain;
}

void key_byte(uint8_t b, bool extended) {
  bool down = !(b & 0x80);
  uint8_t code = b & 0x7F;
  // The keyboard wraps grey keys in E0 2A / E0 AA (fake shifts): ignore.
  if (extended && (code == 0x2A || code == 0x36)) return;
  switch (code) {
    case 0x1D:
    case 0x2A:
    case 0x36:
    case 0x38:
      return shift_key(code, extended, down);
    case 0x3A:
      return lock_key(bda::caps_lock, down);
    case 0x45:
      return lock_key(bda::num_lock, down);
    case 0x46:
      if (!(flags() & bda::ctrl)) return lock_key(bda::scroll_lock, down);
      if (down) {  // Ctrl-Break: empty the buffer, note the break, store 0000h
        poke(bda::seg, bda::kbd_head, peek(bda::seg, bda::kbd_tail));
        pokeb(bda::seg, bda::ctrl_break, 0x80);
        store(0x0000);
      }
      return;
  }
  if (code == 0x52 && !(flags() & (bda::alt | bda::ctrl))) {
    bool shifted = (flags() & (bda::left_shift | bda::right_shift)) != 0;
    bool digit = !extended && shifted != ((flags() & bda::num_lock) != 0);
    if (!digit) lock_key(bda::insert, down);  // Ins toggles insert mode
  }
  if (!down || code >= 0x54) return;
  if (extended && code == 0x37) return;  // Print Screen
  uint16_t key = translate(code, extended);
  if (key != none) store(key);
}

}  // namespace

void bios_keyboard_isr() {
  uint8_t b = inportb(0x60);
  uint8_t status = peekb(bda::seg, bda::kbd_status3);
  if (kb.skip > 0) {
    kb.skip--;
  } else if (b == 0xE0) {
    status |= 0x02;
  } else if (b == 0xE1) {
    kb.skip = 2;  // Pause: E1 1D 45, then E1 9D C5 on release
  } else {
    key_byte(b, (status & 0x02) != 0);
    status = peekb(bda::seg, bda::kbd_status3) & ~0x02;
  }
  pokeb(bda::seg, bda::kbd_status3, status);
  outportb(0x20, 0x20);  // end of interrupt
}

}  // namespace pc

// The keys of the PC's 102-key keyboard in one table: each key's scan code
// set 1 code (E0 for the grey keys, the right Ctrl and Alt, keypad Enter and
// slash), the name scripts and front ends call it by, and the host's physical
// key it sits on, as a USB HID keyboard usage (SDL's scancodes are these) and
// as the browser's KeyboardEvent.code. Every front end maps its keys from here.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

struct pc_key {
  uint8_t code = 0;  // 0: the PC keyboard has no such key
  bool extended = false;
  constexpr bool operator==(const pc_key&) const = default;
};

struct key_row {
  pc_key key;
  const char* name;  // the platform's name, null: none of its own ("0x27", "GreyUp")
  uint16_t usage;    // USB HID usage of the host's key, 0: no host key gives it
  const char* code;  // KeyboardEvent.code, null: likewise
};

// The keys but for the letters, the digits and F1 to F10, which follow their
// rows (key_rows_of below). F11 has no host key: the window and the browser
// keep it for full screen.
inline constexpr key_row key_rows[] = {
    {{0x01, false}, "Esc", 41, "Escape"},
    {{0x0C, false}, "Minus", 45, "Minus"},
    {{0x0D, false}, "Equals", 46, "Equal"},
    {{0x0E, false}, "Backspace", 42, "Backspace"},
    {{0x0F, false}, "Tab", 43, "Tab"},
    {{0x1C, false}, "Enter", 40, "Enter"},
    {{0x1D, false}, "LCtrl", 224, "ControlLeft"},
    {{0x2A, false}, "LShift", 225, "ShiftLeft"},
    {{0x36, false}, "RShift", 229, "ShiftRight"},
    {{0x38, false}, "Alt", 226, "AltLeft"},
    {{0x39, false}, "Space", 44, "Space"},
    // The keypad's keys, named by what they do with Num Lock off.
    {{0x47, false}, "Home", 95, "Numpad7"},
    {{0x48, false}, "Up", 96, "Numpad8"},
    {{0x49, false}, "PgUp", 97, "Numpad9"},
    {{0x4B, false}, "Left", 92, "Numpad4"},
    {{0x4D, false}, "Right", 94, "Numpad6"},
    {{0x4F, false}, "End", 89, "Numpad1"},
    {{0x50, false}, "Down", 90, "Numpad2"},
    {{0x51, false}, "PgDn", 91, "Numpad3"},
    {{0x52, false}, "Ins", 98, "Numpad0"},
    {{0x53, false}, "Del", 99, "NumpadDecimal"},
    {{0x38, true}, "RAlt", 230, "AltRight"},
    {{0x1D, true}, "RCtrl", 228, "ControlRight"},
    {{0x1C, true}, "GreyEnter", 88, "NumpadEnter"},
    {{0x57, false}, "F11", 0, nullptr},
    {{0x58, false}, "F12", 69, "F12"},
    {{0x1A, false}, nullptr, 47, "BracketLeft"},
    {{0x1B, false}, nullptr, 48, "BracketRight"},
    {{0x27, false}, nullptr, 51, "Semicolon"},
    {{0x28, false}, nullptr, 52, "Quote"},
    {{0x29, false}, nullptr, 53, "Backquote"},
    {{0x2B, false}, nullptr, 49, "Backslash"},
    {{0x33, false}, nullptr, 54, "Comma"},
    {{0x34, false}, nullptr, 55, "Period"},
    {{0x35, false}, nullptr, 56, "Slash"},
    {{0x37, false}, nullptr, 85, "NumpadMultiply"},
    {{0x3A, false}, nullptr, 57, "CapsLock"},
    {{0x45, false}, nullptr, 83, "NumLock"},
    {{0x46, false}, nullptr, 71, "ScrollLock"},
    {{0x4A, false}, nullptr, 86, "NumpadSubtract"},
    {{0x4C, false}, nullptr, 93, "Numpad5"},
    {{0x4E, false}, nullptr, 87, "NumpadAdd"},
    {{0x56, false}, nullptr, 100, "IntlBackslash"},
    {{0x35, true}, nullptr, 84, "NumpadDivide"},
    // The grey cursor block, E0 twins of the keypad's.
    {{0x47, true}, nullptr, 74, "Home"},
    {{0x48, true}, nullptr, 82, "ArrowUp"},
    {{0x49, true}, nullptr, 75, "PageUp"},
    {{0x4B, true}, nullptr, 80, "ArrowLeft"},
    {{0x4D, true}, nullptr, 79, "ArrowRight"},
    {{0x4F, true}, nullptr, 77, "End"},
    {{0x50, true}, nullptr, 81, "ArrowDown"},
    {{0x51, true}, nullptr, 78, "PageDown"},
    {{0x52, true}, nullptr, 73, "Insert"},
    {{0x53, true}, nullptr, 76, "Delete"},
};

// The letters, the digits and F1 to F10: their keys row by row, and where
// their runs of USB usages start ("KeyA" to "KeyZ" is usages 4 to 29, "Digit1"
// to "Digit9" then "Digit0" 30 to 39, "F1" to "F10" 58 to 67).
inline constexpr const char* letter_rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
inline constexpr uint8_t letter_row_start[] = {0x10, 0x1E, 0x2C};
inline constexpr uint16_t usage_a = 4, usage_1 = 30, usage_f1 = 58;
inline constexpr uint8_t code_1 = 0x02, code_0 = 0x0B, code_f1 = 0x3B;

constexpr pc_key letter_key(char c) {
  for (int r = 0; r < 3; r++)
    for (int i = 0; letter_rows[r][i]; i++)
      if (letter_rows[r][i] == c) return {uint8_t(letter_row_start[r] + i), false};
  return {};
}
constexpr pc_key digit_key(char c) {
  return c == '0' ? pc_key{code_0, false} : pc_key{uint8_t(code_1 + (c - '1')), false};
}
constexpr pc_key f_key(int n) { return {uint8_t(code_f1 + n - 1), false}; }

// A key by its own name at compile time, for a front end's keys: a name of
// the table, a capital letter, a digit, "F1" to "F10". An unknown name does
// not compile.
consteval pc_key key(std::string_view name) {
  for (const key_row& r : key_rows)
    if (r.name && name == r.name) return r.key;
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return letter_key(name[0]);
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return digit_key(name[0]);
  if (name.size() == 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9')
    return f_key(name[1] - '0');
  if (name == "F10") return f_key(10);
  throw "no key of that name";
}

// The key of the host's key with this USB HID usage, or none.
pc_key key_of_usage(int usage);
// The key of a KeyboardEvent.code ("KeyQ", "ArrowUp"), or none.
pc_key key_of_code(std::string_view code);

}  // namespace pc

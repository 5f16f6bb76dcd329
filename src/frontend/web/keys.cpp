#include "frontend/web/keys.h"

#include <cstring>
#include <string>

#include "platform/machine.h"

namespace web_front {

namespace {

struct entry {
  const char* name;
  uint8_t code;
  bool extended;
};

// The keys of a 102-key PC keyboard in scan code set 1; the grey cursor
// block, grey Enter, grey slash and the right Ctrl and Alt carry E0. F11 is
// left to the browser (full screen), as the window keeps it for itself.
constexpr entry table[] = {
    {"Escape", 0x01, false},
    {"Minus", 0x0C, false},
    {"Equal", 0x0D, false},
    {"Backspace", 0x0E, false},
    {"Tab", 0x0F, false},
    {"BracketLeft", 0x1A, false},
    {"BracketRight", 0x1B, false},
    {"Enter", 0x1C, false},
    {"ControlLeft", 0x1D, false},
    {"Semicolon", 0x27, false},
    {"Quote", 0x28, false},
    {"Backquote", 0x29, false},
    {"ShiftLeft", 0x2A, false},
    {"Backslash", 0x2B, false},
    {"Comma", 0x33, false},
    {"Period", 0x34, false},
    {"Slash", 0x35, false},
    {"ShiftRight", 0x36, false},
    {"NumpadMultiply", 0x37, false},
    {"AltLeft", 0x38, false},
    {"Space", 0x39, false},
    {"CapsLock", 0x3A, false},
    {"NumLock", 0x45, false},
    {"ScrollLock", 0x46, false},
    {"Numpad7", 0x47, false},
    {"Numpad8", 0x48, false},
    {"Numpad9", 0x49, false},
    {"NumpadSubtract", 0x4A, false},
    {"Numpad4", 0x4B, false},
    {"Numpad5", 0x4C, false},
    {"Numpad6", 0x4D, false},
    {"NumpadAdd", 0x4E, false},
    {"Numpad1", 0x4F, false},
    {"Numpad2", 0x50, false},
    {"Numpad3", 0x51, false},
    {"Numpad0", 0x52, false},
    {"NumpadDecimal", 0x53, false},
    {"IntlBackslash", 0x56, false},
    {"F12", 0x58, false},
    {"NumpadEnter", 0x1C, true},
    {"ControlRight", 0x1D, true},
    {"NumpadDivide", 0x35, true},
    {"AltRight", 0x38, true},
    {"Home", 0x47, true},
    {"ArrowUp", 0x48, true},
    {"PageUp", 0x49, true},
    {"ArrowLeft", 0x4B, true},
    {"ArrowRight", 0x4D, true},
    {"End", 0x4F, true},
    {"ArrowDown", 0x50, true},
    {"PageDown", 0x51, true},
    {"Insert", 0x52, true},
    {"Delete", 0x53, true},
};

// A key the platform knows by name: a letter, a digit, "F1".."F10".
pc_key by_name(const std::string& name) {
  pc_key k;
  return pc::key_by_name(name, &k.code, &k.extended) ? k : pc_key{};
}

}  // namespace

pc_key pc_key_of(const char* code) {
  // "KeyA".."KeyZ", "Digit0".."Digit9", "F1".."F10".
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4])
    return by_name(std::string(1, code[3]));
  if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6])
    return by_name(std::string(1, code[5]));
  if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9' &&
      (!code[2] || std::strcmp(code, "F10") == 0))
    return by_name(code);
  for (const entry& e : table)
    if (std::strcmp(e.name, code) == 0) return {e.code, e.extended};
  return {};
}

}  // namespace web_front

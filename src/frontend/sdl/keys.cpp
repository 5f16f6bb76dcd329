/*
 * Translates an SDL scancode into the set 1 code and E0 flag of the PC key in the same place.
 * Letters, digits and F1 to F10 are turned into a short key name that the platform resolves; other
 * keys are searched for in a constant table. A key found neither way, such as F11, comes back with
 * code 0. Nothing is kept between calls.
 */
#include "frontend/sdl/keys.h"

#include <string>

#include "platform/machine.h"

namespace sdl_front {

namespace {

struct entry {
  SDL_Scancode sdl;
  uint8_t code;
  bool extended;
};

// The keys of a 102-key PC keyboard in scan code set 1; the grey cursor
// block, grey Enter, grey slash and the right Ctrl and Alt carry E0.
constexpr entry table[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, false},
    {SDL_SCANCODE_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, 0x0D, false},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false},
    {SDL_SCANCODE_TAB, 0x0F, false},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false},
    {SDL_SCANCODE_RETURN, 0x1C, false},
    {SDL_SCANCODE_LCTRL, 0x1D, false},
    {SDL_SCANCODE_SEMICOLON, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false},
    {SDL_SCANCODE_GRAVE, 0x29, false},
    {SDL_SCANCODE_LSHIFT, 0x2A, false},
    {SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {SDL_SCANCODE_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, 0x35, false},
    {SDL_SCANCODE_RSHIFT, 0x36, false},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_LALT, 0x38, false},
    {SDL_SCANCODE_SPACE, 0x39, false},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, false},
    {SDL_SCANCODE_KP_7, 0x47, false},
    {SDL_SCANCODE_KP_8, 0x48, false},
    {SDL_SCANCODE_KP_9, 0x49, false},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false},
    {SDL_SCANCODE_KP_4, 0x4B, false},
    {SDL_SCANCODE_KP_5, 0x4C, false},
    {SDL_SCANCODE_KP_6, 0x4D, false},
    {SDL_SCANCODE_KP_PLUS, 0x4E, false},
    {SDL_SCANCODE_KP_1, 0x4F, false},
    {SDL_SCANCODE_KP_2, 0x50, false},
    {SDL_SCANCODE_KP_3, 0x51, false},
    {SDL_SCANCODE_KP_0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, 0x53, false},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false},
    {SDL_SCANCODE_F12, 0x58, false},
    {SDL_SCANCODE_KP_ENTER, 0x1C, true},
    {SDL_SCANCODE_RCTRL, 0x1D, true},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true},
    {SDL_SCANCODE_RALT, 0x38, true},
    {SDL_SCANCODE_HOME, 0x47, true},
    {SDL_SCANCODE_UP, 0x48, true},
    {SDL_SCANCODE_PAGEUP, 0x49, true},
    {SDL_SCANCODE_LEFT, 0x4B, true},
    {SDL_SCANCODE_RIGHT, 0x4D, true},
    {SDL_SCANCODE_END, 0x4F, true},
    {SDL_SCANCODE_DOWN, 0x50, true},
    {SDL_SCANCODE_PAGEDOWN, 0x51, true},
    {SDL_SCANCODE_INSERT, 0x52, true},
    {SDL_SCANCODE_DELETE, 0x53, true},
};

// A key the platform knows by name: a letter, a digit, "F1".."F10".
pc_key by_name(const std::string& name) {
  pc_key k;
  // On failure a fresh pc_key is returned, so whatever the lookup left in k never passes for a
  // real code.
  return pc::key_by_name(name, &k.code, &k.extended) ? k : pc_key{};
}

}  // namespace

pc_key pc_key_of(SDL_Scancode sc) {
  // SDL numbers the letters in alphabetical order without gaps: the scancode two past A becomes
  // "C". Scancodes name positions on a US keyboard, so the host's layout plays no part here.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return by_name(std::string(1, char('A' + (sc - SDL_SCANCODE_A))));
  // SDL puts 0 right after 9, so this range holds ten keys and offset 9 picks '0'.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)  // 1..9 then 0, as on the PC
    return by_name(std::string(1, "1234567890"[sc - SDL_SCANCODE_1]));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
    return by_name("F" + std::to_string(1 + (sc - SDL_SCANCODE_F1)));
  // Keypad 7 and Home share code 0x47 and differ only in the flag, so callers have to keep both
  // fields together.
  for (const entry& e : table)
    if (e.sdl == sc) return {e.code, e.extended};
  return {};
}

}  // namespace sdl_front

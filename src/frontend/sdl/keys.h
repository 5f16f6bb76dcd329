// Host keys as the PC keyboard sends them: SDL scan codes to scan code set 1.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace sdl_front {

struct pc_key {
  uint8_t code = 0;  // 0: the PC keyboard has no such key
  bool extended = false;
};

pc_key pc_key_of(SDL_Scancode sc);

}  // namespace sdl_front

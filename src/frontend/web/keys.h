// Host keys as the PC keyboard sends them: KeyboardEvent.code (the physical
// key, whatever the layout) to scan code set 1.
#pragma once

#include <cstdint>

namespace web_front {

struct pc_key {
  uint8_t code = 0;  // 0: the PC keyboard has no such key
  bool extended = false;
};

pc_key pc_key_of(const char* code);

}  // namespace web_front

// Helpers for the device tests: a fresh machine, idle time, key events, and
// a vector-9 handler that records the bytes the keyboard sends.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"

namespace machine_test {

constexpr pc::ns_t ms = 1'000'000;

inline void idle(pc::ns_t t) { pc::run_until(pc::now() + t); }

inline void key(const char* name, bool down) {
  uint8_t code;
  bool ext;
  ASSERT_TRUE(pc::key_by_name(name, &code, &ext)) << name;
  pc::key_event(code, ext, down);
}

inline std::vector<uint8_t>& sent() {
  static std::vector<uint8_t> bytes;
  return bytes;
}
inline void record_isr() { sent().push_back(pc::inportb(0x60)); }

// The BIOS data area's tick count.
inline uint32_t ticks() {
  const uint8_t* m = pc::conventional_memory() + 0x46C;
  return uint32_t(m[0] | m[1] << 8 | m[2] << 16 | m[3] << 24);
}

}  // namespace machine_test

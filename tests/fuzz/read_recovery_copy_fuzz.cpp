// libFuzzer target: the recovery copy's reader on arbitrary bytes. What it
// accepts holds only settings the editor can hold, and reads back the same.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "frontend/recovery/copy_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto state = std::make_unique<session_state>();
  static auto again = std::make_unique<session_state>();
  recovery::copy_heading h, h2;
  if (!recovery::decode(data, size, state.get(), &h).empty()) return 0;
  if (check_settings(&state->settings, nullptr) != settings_ok) abort();
  std::vector<uint8_t> bytes = recovery::encode(*state, h);
  if (!recovery::decode(bytes.data(), bytes.size(), again.get(), &h2).empty()) abort();
  if (recovery::state_bytes(*state) != recovery::state_bytes(*again)) abort();
  return 0;
}

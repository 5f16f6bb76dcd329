// The tones the PC speaker has played, for tests: each from the moment the
// speaker went on (or changed pitch) to the moment it went off (or changed).
#pragma once

#include <vector>

#include "platform/pc.h"

namespace pc {

struct tone {
  ns_t start;
  ns_t length;
  double hz;
};

// Finished tones, oldest first (the most recent 256); the one sounding now
// is not included until it ends.
const std::vector<tone>& tone_log();
void clear_tone_log();

}  // namespace pc

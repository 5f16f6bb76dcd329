// The VGA BIOS's default 256-colour palette, 6-bit r, g, b per entry: the 16
// EGA colours, a 16-step grey ramp, nine rings of 24 hues at three
// intensities and three saturations, and 8 black entries.
#pragma once

#include <cstdint>

namespace pc {
const uint8_t* default_palette();  // 768 bytes
}

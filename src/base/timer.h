// The low byte of the BIOS timer tick count (18.2 ticks a second), which the
// editor's timed loops read and reset.
#pragma once

#include <cstdint>

uint8_t tick_byte();
void set_tick_byte(uint8_t value);

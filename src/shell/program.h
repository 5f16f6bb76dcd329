// Program entry, start-up, shutdown and the main loop.
#pragma once

#include <cstdint>

int qzx_main();  // the editor's program entry; returns the exit status
void suppress_break(int flag);
void main_loop();
void repeat_pause();

// Sounds the PC speaker at `frequency` Hz for a counted busy-wait of 15,001.
void beep(int16_t frequency);

// Program entry, start-up, shutdown and the main loop.
#pragma once

#include <cstdint>

int qzx_main();  // the editor's program entry; returns the exit status
void suppress_break(int flag);
void main_loop();
void repeat_pause();

// Sounds the PC speaker at `frequency` Hz for a counted busy-wait of `loops`.
void speaker_tone(int16_t frequency, uint32_t loops);
// The short tone: 15,001 loops.
void beep(int16_t frequency);

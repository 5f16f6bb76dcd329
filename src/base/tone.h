// The PC speaker tones of the editor.
#pragma once

#include <cstdint>

// Sounds the PC speaker at `frequency` Hz for a counted busy-wait of `loops`.
void speaker_tone(int16_t frequency, uint32_t loops);
// The short tone: 15,001 loops.
void beep(int16_t frequency);

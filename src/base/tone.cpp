// The speaker tones: PIT channel 2 as a square wave, gated by port 61h.
#include "base/tone.h"

#include "platform/pc.h"

void beep(int16_t frequency) { speaker_tone(frequency, 15001); }

void speaker_tone(int16_t frequency, uint32_t loops) {
  // PIT channel 2, square wave, divisor low byte then high byte.
  if (frequency > 18) {
    uint16_t divisor = uint16_t(1193182 / frequency);
    pc::outportb(0x43, 0xB6);
    pc::outportb(0x42, pc::lo(divisor));
    pc::outportb(0x42, pc::hi(divisor));
    pc::outportb(0x61, uint8_t(pc::inportb(0x61) | 0x03));
  }
  pc::delay_loop(loops);
  pc::outportb(0x61, uint8_t(pc::inportb(0x61) & ~0x03));
}

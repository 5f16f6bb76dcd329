// Placeholders until the real devices land.
#include "platform/devices.h"
namespace pc {
void kbd_reset(const machine_config&) {}
uint8_t kbd_in(uint16_t) { return 0; }
void kbd_out(uint16_t, uint8_t) {}
void key_event(uint8_t, bool, bool) {}
// Finds no name and leaves both outputs unwritten, so check the result first.
bool key_by_name(const std::string&, uint8_t*, bool*) { return false; }
void pit_reset() {}
uint8_t pit_in(uint16_t) { return 0; }
void pit_out(uint16_t, uint8_t) {}
void speaker_gate_changed(uint8_t) {}
speaker_state speaker() { return {false, 0}; }
void bios_reset() {}
void bios_int10(regs&) {}
// Returns at once with the registers unchanged, even for a waiting key read.
void bios_int16(regs&) {}
}  // namespace pc

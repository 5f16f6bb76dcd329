// Placeholders until the real devices land.
#include "platform/devices.h"
namespace pc {
void vga_reset() {}
uint8_t vga_in(uint16_t) { return 0; }
void vga_out(uint16_t, uint8_t) {}
uint8_t vga_mem_read(uint16_t) { return 0; }
void vga_mem_write(uint16_t, uint8_t) {}
void vga_set_mode(uint8_t) {}
void vga_read_dac(uint8_t, uint8_t*, uint8_t*, uint8_t*) {}
void scan_out(uint32_t*) {}
bool picture_changed() { return false; }
uint8_t page_pixel(int, int, int) { return 0; }
uint8_t dac_entry(int, int) { return 0; }
uint8_t plane_byte(int, uint16_t) { return 0; }
void kbd_reset(const machine_config&) {}
uint8_t kbd_in(uint16_t) { return 0; }
void kbd_out(uint16_t, uint8_t) {}
void key_event(uint8_t, bool, bool) {}
bool key_by_name(const std::string&, uint8_t*, bool*) { return false; }
void pit_reset() {}
uint8_t pit_in(uint16_t) { return 0; }
void pit_out(uint16_t, uint8_t) {}
void speaker_gate_changed(uint8_t) {}
speaker_state speaker() { return {false, 0}; }
void bios_reset() {}
void bios_int10(regs&) {}
void bios_int16(regs&) {}
}  // namespace pc

// Placeholders until the real devices land.
#include "platform/devices.h"
namespace pc {
// Gives the device functions empty bodies: writes are dropped, value-returning reads give 0, no
// picture change is reported, and scan_out and vga_read_dac leave their output buffers untouched.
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
}  // namespace pc

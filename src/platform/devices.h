// The machine's devices as the port dispatcher and power-on see them.
// Internal to platform/.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/machine.h"

namespace pc {

// An event the host need not wake for while the program polls without
// looking at the tick count (the BIOS timer tick).
void schedule_quiet(ns_t at, std::function<void()> fn);

// VGA: ports 3C0h-3DFh, display memory, mode sets from the BIOS.
void vga_reset();
uint8_t vga_in(uint16_t port);
void vga_out(uint16_t port, uint8_t v);
uint8_t vga_mem_read(uint16_t off);
void vga_mem_write(uint16_t off, uint8_t v);
void vga_set_mode(uint8_t mode);  // 13h or 03h, as INT 10h AH=00h
void vga_read_dac(uint8_t index, uint8_t* r, uint8_t* g, uint8_t* b);

// Keyboard controller (60h, 64h) and port 61h (speaker gate, keyboard ack).
void kbd_reset(const machine_config& cfg);
uint8_t kbd_in(uint16_t port);
void kbd_out(uint16_t port, uint8_t v);

// Programmable interval timer (40h-43h); channel 2 drives the speaker.
void pit_reset();
uint8_t pit_in(uint16_t port);
void pit_out(uint16_t port, uint8_t v);
void speaker_gate_changed(uint8_t port61);

// BIOS: data area, timer tick, INT 9 default handler, INT 10h, INT 16h.
void bios_reset();
void bios_int10(regs& r);
void bios_int16(regs& r);

// DOS: memory arena, files, directories, vectors.
void dos_reset(const machine_config& cfg);

}  // namespace pc

// The PC of platform/pc.h on the real machine: ports, display memory at
// A0000h and conventional memory through the flat data segment, interrupts
// through the loader's IDT, BIOS services through real-mode calls.
#include "dos/loader.h"
#include "platform/pc.h"

namespace pc {

uint8_t inportb(uint16_t port) {
  uint8_t v;
  __asm__ volatile("inb %1, %0" : "=a"(v) : "Nd"(port));
  return v;
}

void outportb(uint16_t port, uint8_t value) {
  __asm__ volatile("outb %0, %1" ::"a"(value), "Nd"(port));
}

void outport(uint16_t port, uint16_t value) {
  __asm__ volatile("outw %0, %1" ::"a"(value), "Nd"(port));
}

static volatile uint8_t* linear(uint16_t seg, uint16_t off) {
  return reinterpret_cast<volatile uint8_t*>(uintptr_t(seg) * 16 + off);
}

uint8_t vga_read(uint16_t offset) { return *linear(0xA000, offset); }
void vga_write(uint16_t offset, uint8_t value) { *linear(0xA000, offset) = value; }

uint8_t peekb(uint16_t seg, uint16_t off) { return *linear(seg, off); }
void pokeb(uint16_t seg, uint16_t off, uint8_t value) { *linear(seg, off) = value; }
uint16_t peek(uint16_t seg, uint16_t off) {
  return *reinterpret_cast<volatile uint16_t*>(linear(seg, off));
}
void poke(uint16_t seg, uint16_t off, uint16_t value) {
  *reinterpret_cast<volatile uint16_t*>(linear(seg, off)) = value;
}
uint8_t* far_ptr(uint16_t seg, uint16_t off) {
  return reinterpret_cast<uint8_t*>(uintptr_t(seg) * 16 + off);
}

void disable() { __asm__ volatile("cli" ::: "memory"); }
void enable() { __asm__ volatile("sti" ::: "memory"); }
void chain_interrupt(isr_t h) {
  if (h) h();
}

// INT 16h AH=00h waits in the BIOS, where the protected-mode keyboard
// handler cannot run: it is asked for as AH=01h until a key is there.
void int86(uint8_t intno, regs& r) {
  if (intno == 0x16 && hi(r.ax) == 0x00) {
    regs peek;
    do {
      peek.ax = 0x0100;
      int86(0x16, peek);
    } while (peek.zf);
  }
  rm_regs m{};
  m.intno = intno;
  m.eax = r.ax;
  m.ebx = r.bx;
  m.ecx = r.cx;
  m.edx = r.dx;
  rm_int(&m);
  r.ax = uint16_t(m.eax);
  r.bx = uint16_t(m.ebx);
  r.cx = uint16_t(m.ecx);
  r.dx = uint16_t(m.edx);
  r.cf = m.flags & 0x01;
  r.zf = m.flags & 0x40;
}

// The timer's channel 0 as the BIOS runs it, at 1,193,182 Hz input clocks:
// in mode 3 (most BIOSes) the count falls by 2 a clock, from 65536 to 0 twice
// a tick; in mode 2 by 1 a clock, once a tick.
static uint16_t pit_count() {
  uint32_t flags;
  __asm__ volatile("pushfl; popl %0; cli" : "=r"(flags)::"memory");
  outportb(0x43, 0x00);  // latch channel 0
  uint16_t lo = inportb(0x40);
  uint16_t count = uint16_t(lo | inportb(0x40) << 8);
  if (flags & 0x200) enable();
  return count;
}

// Counts a clock on channel 0: its mode from the read-back command's status.
static uint32_t counts_per_clock() {
  static uint32_t known;
  if (!known) {
    uint32_t flags;
    __asm__ volatile("pushfl; popl %0; cli" : "=r"(flags)::"memory");
    outportb(0x43, 0xE2);  // read back channel 0's status, not its count
    const uint8_t mode = (inportb(0x40) >> 1) & 3;
    if (flags & 0x200) enable();
    known = mode == 2 ? 1 : 2;
  }
  return known;
}

// One pass of a counted busy-wait lasts 2 us, as on the emulated PC: 2.3864
// clocks of the timer.
void delay_loop(uint32_t iterations) {
  const uint32_t clocks = iterations / 10000 * 23864 + (iterations % 10000) * 23864 / 10000;
  const uint32_t target = clocks * counts_per_clock();
  uint32_t passed = 0;
  uint16_t last = pit_count();
  while (passed < target) {
    const uint16_t now = pit_count();
    passed += uint16_t(last - now);
    last = now;
  }
}

}  // namespace pc

// The image's view of the loader (stub.asm) and the start-up (crt0.asm):
// real-mode interrupts with a register image, the protected-mode IRQ
// handlers, the exit.
#pragma once

#include <cstdint>

struct rm_regs {  // must lie below 1 MB (every static of the image does)
  uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
  uint16_t ds, es, flags, intno;
};

struct __attribute__((packed)) loader_info {
  uint32_t call_off;
  uint16_t call_sel;
  uint32_t exit_off;
  uint16_t exit_sel;
  uint16_t idt_limit;
  uint32_t idt_base;
  uint32_t calls;    // real-mode round trips so far
  uint32_t exc_vec;  // 0x100 + the vector of the exception that ended the program
  uint32_t exc_err;
  uint32_t exc_eip;
  uint32_t stub_lin;  // the loader's linear base
};

extern "C" {
// The real-mode INT r->intno with r's registers; IRQ 1 is held back meanwhile.
void rm_int(rm_regs* r);
extern loader_info* loader;
// Protected-mode handlers of IRQ 0-15; null: the real-mode handler runs.
extern void (*irq_handlers[16])();
// Back to real mode and DOS with `status` (video mode and A20 as found).
[[noreturn]] void loader_exit(int status);
}

// Real-mode segment and offset of a pointer below 1 MB.
inline uint16_t rm_seg(const volatile void* p) { return uint16_t(uintptr_t(p) >> 4); }
inline uint16_t rm_off(const volatile void* p) { return uint16_t(uintptr_t(p) & 15); }

// What the editor sees of the PC: I/O ports, display memory, conventional
// memory, interrupts and the BIOS services. Every operation costs a small,
// fixed amount of virtual time; interrupts whose time has come are delivered
// on the caller's thread at the next operation. The DOS build (QZX_REAL_PC)
// implements the same calls on the real machine (src/dos/).
#pragma once

#include <cstdint>

namespace pc {

using ns_t = uint64_t;  // virtual time in nanoseconds

namespace cost {
inline constexpr ns_t port = 1000;     // one I/O port access on the ISA bus
inline constexpr ns_t vram = 250;      // one display-memory byte access
inline constexpr ns_t mem = 100;       // one conventional-memory access
inline constexpr ns_t key_poll = 500;  // one read of a polled flag word
inline constexpr ns_t loop = 2000;     // one iteration of a counted busy-wait
inline constexpr ns_t bios = 5000;     // one BIOS service call
inline constexpr ns_t dos = 20000;     // one DOS service call
}  // namespace cost

#ifdef QZX_REAL_PC
// On a real PC (the DOS build) the key table is a plain word of memory that
// the keyboard interrupt writes; volatile, so every poll reads it again.
struct polled_word {
  volatile uint16_t v = 0;
  operator uint16_t() const { return v; }
  polled_word& operator=(uint16_t x) {
    v = x;
    return *this;
  }
};
#else
namespace detail {
extern ns_t g_now;            // the virtual clock
extern ns_t g_due;            // earliest time at which something is pending
extern uint64_t g_epoch;      // changes whenever anything changes the machine's state
extern ns_t g_waited;         // virtual time spent polling, busy-waiting and halted
void service();               // delivers whatever is due
extern bool g_watch_polls;    // a front end wants to know which set words are read
extern uint64_t g_key_polls;  // the program's reads of the keyboard (flags, BIOS)
void polled_set_read(const void* word);
void polled_cleared(const void* word);

// A place the program passes on every round of a polling loop. When the
// last two rounds changed nothing and took the same time, the program only
// waits: idle_round() lets the clock jump over the rounds that would run
// before the next due event, exactly as if they had run.
struct idle_mark {
  ns_t last = 0;
  ns_t period = 0;
  uint64_t epoch = ~uint64_t(0);
};
void idle_round(ns_t period);
inline void pass(idle_mark& m) {
  if (m.epoch == g_epoch) {
    ns_t d = g_now - m.last;
    if (d == m.period)
      idle_round(d);
    else
      m.period = d;
  } else {
    m.epoch = g_epoch;
    m.period = 0;
  }
  m.last = g_now;
}
}  // namespace detail

// Let `c` nanoseconds of virtual time pass.
inline void step(ns_t c) {
  detail::g_now += c;
  if (detail::g_now >= detail::g_due) detail::service();
}

// A 16-bit word of program data that an interrupt handler writes while the
// program polls it (the key table). Reading it costs time, so a loop that only
// polls still lets time pass and interrupts arrive.
struct polled_word {
  uint16_t v = 0;
  mutable detail::idle_mark mark;
  operator uint16_t() const {
    detail::g_key_polls++;  // before a front end hears of the read
    step(cost::key_poll);
    detail::g_waited += cost::key_poll;
    if (v && detail::g_watch_polls) detail::polled_set_read(this);
    detail::pass(mark);
    return v;
  }
  polled_word& operator=(uint16_t x) {
    step(cost::mem);
    detail::g_epoch++;
    if (!x && detail::g_watch_polls) detail::polled_cleared(this);
    v = x;
    return *this;
  }
};
#endif

// I/O ports. A word output sends the low byte to `port` and the high byte to
// `port + 1`, as an x86 16-bit OUT does.
uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);
void outport(uint16_t port, uint16_t value);

// Display memory, the 64 KB window at segment A000h. A read loads the VGA
// latches; a write goes through the VGA's write path.
uint8_t vga_read(uint16_t offset);
void vga_write(uint16_t offset, uint8_t value);

// Conventional memory (the first megabyte), addressed as segment:offset.
uint8_t peekb(uint16_t seg, uint16_t off);
void pokeb(uint16_t seg, uint16_t off, uint8_t value);
uint16_t peek(uint16_t seg, uint16_t off);
void poke(uint16_t seg, uint16_t off, uint16_t value);
// Direct pointer into conventional memory, for bulk access to a DOS memory
// block the program owns.
uint8_t* far_ptr(uint16_t seg, uint16_t off);

// Hardware interrupts.
using isr_t = void (*)();
void disable();                 // CLI
void enable();                  // STI
void chain_interrupt(isr_t h);  // PUSHF + CALL FAR to a previous handler

// Software interrupts to the BIOS (10h video, 16h keyboard). Results come
// back in the registers and flags, as the BIOS returns them.
struct regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  bool zf = false, cf = false;
};
inline uint8_t hi(uint16_t w) { return uint8_t(w >> 8); }
inline uint8_t lo(uint16_t w) { return uint8_t(w & 0xFF); }
void int86(uint8_t intno, regs& r);

// A counted empty busy-wait of `iterations` loop passes.
void delay_loop(uint32_t iterations);

}  // namespace pc

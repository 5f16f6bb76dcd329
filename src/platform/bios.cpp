// The BIOS stand-in: power-on data area, the 18.2 Hz timer tick, and the
// video (10h) and keyboard (16h) services.
#include "platform/bios_data.h"
#include "platform/devices.h"

namespace pc {

namespace {

// The timer's channel 0 counts the 1,193,182 Hz clock down from 65536: one
// tick every 65536 / 1193182 s. Tick n is due at n times that, computed from
// the start each time so that rounding never accumulates.
constexpr uint64_t tick_num = 65536ull * 1'000'000'000ull;
constexpr uint64_t tick_den = 1193182ull;
constexpr uint32_t ticks_per_day = 0x1800B0;

struct bios_state {
  ns_t start = 0;
  uint64_t ticks = 0;  // ticks raised so far
  uint64_t generation = 0;
};

bios_state bios;

ns_t tick_due(uint64_t n) {
  return bios.start + n * (tick_num / tick_den) + n * (tick_num % tick_den) / tick_den;
}

void schedule_tick(uint64_t gen) {
  schedule_quiet(tick_due(bios.ticks + 1), [gen] {
    if (gen != bios.generation) return;  // a later power-on replaced this timer
    bios.ticks++;
    raise_irq(0);
    schedule_tick(gen);
  });
}

// Vector 8: count the tick, wrapping at midnight.
void bios_timer_isr() {
  uint32_t t = uint32_t(peek(bda::seg, bda::tick_count)) |
               uint32_t(peek(bda::seg, bda::tick_count + 2)) << 16;
  if (++t >= ticks_per_day) {
    t = 0;
    pokeb(bda::seg, bda::midnight, 1);
  }
  poke(bda::seg, bda::tick_count, uint16_t(t));
  poke(bda::seg, bda::tick_count + 2, uint16_t(t >> 16));
  outportb(0x20, 0x20);  // end of interrupt
}

void put_word(uint16_t off, uint16_t w) {
  uint8_t* m = conventional_memory() + bda::seg * 16 + off;
  m[0] = lo(w);
  m[1] = hi(w);
}

bool buffer_empty() { return peek(bda::seg, bda::kbd_head) == peek(bda::seg, bda::kbd_tail); }

}  // namespace

void bios_reset() {
  bios.generation++;
  bios.start = now();
  bios.ticks = 0;
  put_word(bda::kbd_start, bda::kbd_buffer);
  put_word(bda::kbd_end, bda::kbd_buffer + 32);
  put_word(bda::kbd_head, bda::kbd_buffer);
  put_word(bda::kbd_tail, bda::kbd_buffer);
  put_word(bda::shift_flags, 0);
  put_word(bda::tick_count, 0);
  put_word(bda::tick_count + 2, 0);
  conventional_memory()[bda::seg * 16 + bda::kbd_status3] = 0x10;  // 101-key keyboard
  set_vector(8, bios_timer_isr);
  set_vector(9, bios_keyboard_isr);
  schedule_tick(bios.generation);
}

void bios_int10(regs& r) {
  switch (hi(r.ax)) {
    case 0x00: {
      uint8_t mode = lo(r.ax) & 0x7F;
      if (mode != 0x03 && mode != 0x13) return;
      vga_set_mode(mode);
      pokeb(bda::seg, bda::video_mode, mode);
      poke(bda::seg, bda::video_columns, mode == 0x13 ? 40 : 80);
      return;
    }
    case 0x0F:
      r.ax = uint16_t(peek(bda::seg, bda::video_columns) << 8 | peekb(bda::seg, bda::video_mode));
      r.bx &= 0x00FF;
      return;
    case 0x10:
      if (lo(r.ax) == 0x15) {
        uint8_t red, green, blue;
        vga_read_dac(lo(r.bx), &red, &green, &blue);
        r.dx = uint16_t(red << 8 | lo(r.dx));
        r.cx = uint16_t(green << 8 | blue);
      }
      return;
  }
}

void bios_int16(regs& r) {
  // Each service is a place polling loops pass once a round.
  static detail::idle_mark wait_mark, peek_mark, shift_mark;
  detail::g_key_polls++;
  detail::g_waited += cost::bios;
  switch (hi(r.ax)) {
    case 0x00:
    case 0x10: {
      // Wait with interrupts let through: keys arrive while the clock runs.
      while (buffer_empty()) {
        step(cost::bios);
        detail::g_waited += cost::bios;
        detail::pass(wait_mark);
      }
      uint16_t head = peek(bda::seg, bda::kbd_head);
      r.ax = peek(bda::seg, head);
      head = uint16_t(head + 2);
      if (head >= peek(bda::seg, bda::kbd_end)) head = peek(bda::seg, bda::kbd_start);
      poke(bda::seg, bda::kbd_head, head);
      if (config().watch_key_reads) host().seen_bios_key(hi(r.ax));
      return;
    }
    case 0x01:
    case 0x11:
      detail::pass(peek_mark);
      r.zf = buffer_empty();
      if (!r.zf) r.ax = peek(bda::seg, peek(bda::seg, bda::kbd_head));
      if (!r.zf && config().watch_key_reads) host().seen_bios_key(hi(r.ax));
      return;
    case 0x02:
      detail::pass(shift_mark);
      r.ax = uint16_t((r.ax & 0xFF00) | peekb(bda::seg, bda::shift_flags));
      return;
    case 0x12:
      detail::pass(shift_mark);
      r.ax = peek(bda::seg, bda::shift_flags);
      return;
  }
}

}  // namespace pc

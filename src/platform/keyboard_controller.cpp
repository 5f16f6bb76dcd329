// The keyboard and its controller: host key events become scan code set 1
// bytes, sent one per IRQ 1 through port 60h; the held key repeats by itself
// (typematic). Port 61h carries the speaker gate and the keyboard acknowledge.
#include <deque>

#include "platform/devices.h"

namespace pc {

namespace {

constexpr ns_t byte_gap = 1'000'000;  // about 1 ms between bytes on the wire
constexpr uint8_t prefix_e0 = 0xE0;

enum : uint8_t {
  status_output_full = 0x01,
  status_system = 0x04,
  status_unlocked = 0x10,
};

struct controller_state {
  machine_config cfg;
  std::deque<uint8_t> queue;  // bytes waiting to be sent
  bool sending = false;       // a delivery event is scheduled
  uint8_t output = 0;         // the byte latched in port 60h
  bool output_full = false;
  uint8_t port61 = 0;
  // Typematic: the last key pressed, and a generation that cancels stale
  // repeat events when the key goes up or another key goes down.
  uint8_t repeat_code = 0;
  bool repeat_extended = false;
  bool repeat_held = false;
  uint64_t repeat_gen = 0;
  int soon = 0;  // events of key_event_soon not yet taken
};

controller_state kbc;

void deliver();

void start_sending(ns_t at) {
  if (kbc.sending || kbc.queue.empty()) return;
  kbc.sending = true;
  schedule(at, deliver);
}

// Latch the next byte and interrupt. Like a real controller it holds the
// next byte back until the previous one has been read.
void deliver() {
  kbc.sending = false;
  if (kbc.queue.empty()) return;
  if (!kbc.output_full) {
    kbc.output = kbc.queue.front();
    kbc.queue.pop_front();
    kbc.output_full = true;
    raise_irq(1);
  }
  start_sending(now() + byte_gap);
}

void send(uint8_t code, bool extended) {
  if (extended) kbc.queue.push_back(prefix_e0);
  kbc.queue.push_back(code);
  start_sending(now());
}

void repeat(uint64_t gen) {
  if (gen != kbc.repeat_gen || !kbc.repeat_held) return;
  send(kbc.repeat_code, kbc.repeat_extended);
  schedule(now() + ns_t(kbc.cfg.typematic_rate_ms) * 1'000'000, [gen] { repeat(gen); });
}

}  // namespace

void kbd_reset(const machine_config& cfg) {
  kbc = controller_state{};
  kbc.cfg = cfg;
}

uint8_t kbd_in(uint16_t port) {
  switch (port) {
    case 0x60:
      kbc.output_full = false;
      return kbc.output;
    case 0x61:
      return kbc.port61;
    case 0x64:
      return uint8_t(status_system | status_unlocked | (kbc.output_full ? status_output_full : 0));
  }
  return 0xFF;
}

void kbd_out(uint16_t port, uint8_t v) {
  if (port != 0x61) return;  // keyboard commands (60h, 64h) are accepted and ignored
  uint8_t old = kbc.port61;
  kbc.port61 = v & 0x7F;  // bit 7 acknowledges the keyboard; it does not stick
  if ((old ^ v) & 0x03) speaker_gate_changed(kbc.port61);
}

bool keyboard_idle() { return kbc.queue.empty() && !kbc.output_full && kbc.soon == 0; }

void key_event_soon(uint8_t scancode, bool extended, bool down) {
  kbc.soon++;
  schedule(now() + 1, [scancode, extended, down] {
    kbc.soon--;
    key_event(scancode, extended, down);
  });
}

void key_event(uint8_t scancode, bool extended, bool down) {
  scancode &= 0x7F;
  host().key_taken(scancode, extended, down);
  send(down ? scancode : uint8_t(scancode | 0x80), extended);
  bool is_repeat_key = scancode == kbc.repeat_code && extended == kbc.repeat_extended;
  if (down) {
    kbc.repeat_gen++;
    kbc.repeat_code = scancode;
    kbc.repeat_extended = extended;
    kbc.repeat_held = true;
    if (kbc.cfg.typematic) {
      uint64_t gen = kbc.repeat_gen;
      schedule(now() + ns_t(kbc.cfg.typematic_delay_ms) * 1'000'000, [gen] { repeat(gen); });
    }
  } else if (is_repeat_key) {
    kbc.repeat_gen++;
    kbc.repeat_held = false;
  }
}

}  // namespace pc

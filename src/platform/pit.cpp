// The programmable interval timer (ports 40h-43h) and the speaker it drives.
// Only channel 2 reaches the outside: its square wave sounds while port 61h
// has both the gate (bit 0) and the speaker data (bit 1) set.
#include "platform/devices.h"
#include "platform/speaker_log.h"

namespace pc {

namespace {

constexpr double pit_clock_hz = 1193182.0;
constexpr size_t log_capacity = 256;

enum access : uint8_t { access_latch = 0, access_low = 1, access_high = 2, access_both = 3 };

struct pit_channel {
  uint8_t access = access_both;
  uint8_t mode = 3;
  uint32_t reload = 65536;  // a divisor of 0 counts 65536
  ns_t loaded_at = 0;
  bool low_written = false;  // low byte of a low-then-high pair is in
  uint8_t pending_low = 0;
  bool read_high_next = false;
  bool latched = false;
  uint16_t latch = 0;
};

struct pit_state {
  pit_channel ch[3];
  uint8_t port61 = 0;
  bool on = false;
  double hz = 0;
  ns_t tone_start = 0;
  std::vector<tone> log;
};

pit_state pit;

uint16_t current_count(const pit_channel& c) {
  ns_t elapsed = now() - c.loaded_at;
  uint64_t ticks = uint64_t(double(elapsed) * pit_clock_hz / 1e9);
  return uint16_t(c.reload - ticks % c.reload);
}

void log_tone_end() {
  if (!pit.on) return;
  if (pit.log.size() >= log_capacity) pit.log.erase(pit.log.begin());
  pit.log.push_back(tone{pit.tone_start, now() - pit.tone_start, pit.hz});
}

// Work out what the speaker plays now and tell the host when that changed.
void update_speaker() {
  const pit_channel& c = pit.ch[2];
  bool on = (pit.port61 & 0x03) == 0x03 && (c.mode == 3 || c.mode == 7);
  double hz = on ? pit_clock_hz / c.reload : 0;
  if (on == pit.on && hz == pit.hz) return;
  log_tone_end();
  pit.on = on;
  pit.hz = hz;
  pit.tone_start = now();
  host().speaker(on, hz);
}

void load(pit_channel& c, uint16_t divisor, int n) {
  c.reload = divisor ? divisor : 65536;
  c.loaded_at = now();
  if (n == 2) update_speaker();
}

}  // namespace

void pit_reset() {
  if (pit.on) host().speaker(false, 0);
  pit = pit_state{};
}

uint8_t pit_in(uint16_t port) {
  if (port == 0x43) return 0xFF;
  pit_channel& c = pit.ch[port - 0x40];
  uint16_t v = c.latched ? c.latch : current_count(c);
  uint8_t out;
  switch (c.access) {
    case access_low:
      out = lo(v);
      break;
    case access_high:
      out = hi(v);
      break;
    default:
      out = c.read_high_next ? hi(v) : lo(v);
      c.read_high_next = !c.read_high_next;
      break;
  }
  if (!c.read_high_next) c.latched = false;
  return out;
}

void pit_out(uint16_t port, uint8_t v) {
  if (port == 0x43) {
    int n = v >> 6;
    if (n == 3) return;  // read-back command: not needed
    pit_channel& c = pit.ch[n];
    uint8_t acc = (v >> 4) & 3;
    if (acc == access_latch) {
      c.latch = current_count(c);
      c.latched = true;
      c.read_high_next = false;
      return;
    }
    c.access = acc;
    c.mode = (v >> 1) & 7;
    c.low_written = false;
    c.read_high_next = false;
    if (n == 2) update_speaker();
    return;
  }
  int n = port - 0x40;
  pit_channel& c = pit.ch[n];
  switch (c.access) {
    case access_low:
      load(c, v, n);
      break;
    case access_high:
      load(c, uint16_t(v << 8), n);
      break;
    default:
      if (!c.low_written) {
        c.pending_low = v;
        c.low_written = true;
      } else {
        c.low_written = false;
        load(c, uint16_t(c.pending_low | v << 8), n);
      }
      break;
  }
}

void speaker_gate_changed(uint8_t port61) {
  pit.port61 = port61;
  update_speaker();
}

speaker_state speaker() { return {pit.on, pit.hz}; }

const std::vector<tone>& tone_log() { return pit.log; }
void clear_tone_log() { pit.log.clear(); }

}  // namespace pc

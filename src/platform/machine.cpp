// The clock, the interrupt controller, conventional memory and the port
// dispatcher: the core that ties the devices together.
#include "platform/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <queue>
#include <vector>

#include "platform/devices.h"

namespace pc {

namespace detail {
ns_t g_now = 0;
ns_t g_due = ~ns_t(0);
}  // namespace detail

using detail::g_due;
using detail::g_now;

namespace {

struct event {
  ns_t at;
  uint64_t seq;
  std::function<void()> fn;
};
struct later {
  bool operator()(const event& a, const event& b) const {
    return a.at != b.at ? a.at > b.at : a.seq > b.seq;
  }
};

struct core_state {
  machine_config cfg;
  std::priority_queue<event, std::vector<event>, later> events;
  uint64_t seq = 0;
  ns_t next_pace = 0;
  bool interrupts_on = true;
  bool in_handler = false;
  bool in_service = false;
  unsigned pending_irqs = 0;
  isr_t vectors[256] = {};
  std::vector<uint8_t> memory = std::vector<uint8_t>(1 << 20);
};

core_state& core() {
  static core_state s;
  return s;
}

host_hooks default_hooks;
host_hooks* g_host = &default_hooks;

bool irq_deliverable() {
  const core_state& s = core();
  return s.pending_irqs != 0 && s.interrupts_on && !s.in_handler;
}

void recompute_due() {
  core_state& s = core();
  ns_t due = ~ns_t(0);
  if (!s.events.empty()) due = s.events.top().at;
  if (s.cfg.mode == pacing::real_time) due = std::min(due, s.next_pace);
  if (irq_deliverable()) due = g_now;
  g_due = due;
}

void deliver_irqs() {
  core_state& s = core();
  while (irq_deliverable()) {
    int n = (s.pending_irqs & 1) ? 0 : 1;
    s.pending_irqs &= ~(1u << n);
    isr_t h = s.vectors[8 + n];
    if (!h) continue;
    s.in_handler = true;
    bool was_on = s.interrupts_on;
    s.interrupts_on = false;
    h();
    s.interrupts_on = was_on;
    s.in_handler = false;
  }
}

struct service_guard {
  service_guard() { core().in_service = true; }
  ~service_guard() {
    core().in_service = false;
    recompute_due();
  }
};

}  // namespace

void detail::service() {
  core_state& s = core();
  if (s.in_service) return;
  service_guard guard;
  while (!s.events.empty() && s.events.top().at <= g_now) {
    event e = s.events.top();
    s.events.pop();
    e.fn();
  }
  deliver_irqs();
  if (s.cfg.mode == pacing::real_time && g_now >= s.next_pace) {
    s.next_pace = g_now + pace_interval;
    g_host->pace(g_now);
  }
}

void host_hooks::pace(ns_t) {}
void host_hooks::speaker(bool, double) {}
void host_hooks::std_out(const char* data, size_t n) {
  std::fwrite(data, 1, n, stdout);
  std::fflush(stdout);
}

namespace detail {
bool g_watch_polls = false;
void polled_set_read(const void* word) { g_host->seen_word(static_cast<const polled_word*>(word)); }
void polled_cleared(const void* word) {
  if (!core().in_handler) g_host->cleared_word(static_cast<const polled_word*>(word));
}
}  // namespace detail

void machine_reset(const machine_config& cfg) {
  core_state& s = core();
  s.cfg = cfg;
  detail::g_watch_polls = cfg.watch_key_reads;
  s.events = {};
  s.seq = 0;
  g_now = 0;
  s.next_pace = pace_interval;
  s.interrupts_on = true;
  s.in_handler = false;
  s.in_service = false;
  s.pending_irqs = 0;
  std::fill(std::begin(s.vectors), std::end(s.vectors), nullptr);
  std::fill(s.memory.begin(), s.memory.end(), 0);
  vga_reset();
  pit_reset();
  kbd_reset(cfg);
  bios_reset();
  dos_reset(cfg);
  recompute_due();
}

const machine_config& config() { return core().cfg; }
void set_host(host_hooks* h) { g_host = h ? h : &default_hooks; }
host_hooks& host() { return *g_host; }
ns_t now() { return g_now; }

void schedule(ns_t at, std::function<void()> fn) {
  core_state& s = core();
  s.events.push(event{at, s.seq++, std::move(fn)});
  if (!s.in_service) recompute_due();
}

void run_until(ns_t t) {
  while (g_due <= t) {
    if (g_now < g_due) g_now = g_due;
    detail::service();
    if (core().in_service) break;
  }
  if (g_now < t) g_now = t;
}

void raise_irq(int n) {
  core().pending_irqs |= 1u << n;
  if (!core().in_service) recompute_due();
}

isr_t get_vector(uint8_t n) { return core().vectors[n]; }
void set_vector(uint8_t n, isr_t h) { core().vectors[n] = h; }

uint8_t* conventional_memory() { return core().memory.data(); }

// ---- what the program sees ----

uint8_t inportb(uint16_t port) {
  step(cost::port);
  if (port >= 0x3C0 && port <= 0x3DF) return vga_in(port);
  if (port == 0x60 || port == 0x61 || port == 0x64) return kbd_in(port);
  if (port >= 0x40 && port <= 0x43) return pit_in(port);
  return 0xFF;
}

void outportb(uint16_t port, uint8_t value) {
  step(cost::port);
  if (port >= 0x3C0 && port <= 0x3DF) return vga_out(port, value);
  if (port == 0x60 || port == 0x61 || port == 0x64) return kbd_out(port, value);
  if (port >= 0x40 && port <= 0x43) return pit_out(port, value);
  // 20h/21h (interrupt controller end-of-interrupt and mask): accepted.
}

void outport(uint16_t port, uint16_t value) {
  outportb(port, lo(value));
  outportb(uint16_t(port + 1), hi(value));
}

uint8_t vga_read(uint16_t offset) {
  step(cost::vram);
  return vga_mem_read(offset);
}

void vga_write(uint16_t offset, uint8_t value) {
  step(cost::vram);
  vga_mem_write(offset, value);
}

static uint32_t linear(uint16_t seg, uint16_t off) { return (uint32_t(seg) * 16 + off) & 0xFFFFF; }

uint8_t peekb(uint16_t seg, uint16_t off) {
  step(cost::mem);
  return core().memory[linear(seg, off)];
}

void pokeb(uint16_t seg, uint16_t off, uint8_t value) {
  step(cost::mem);
  core().memory[linear(seg, off)] = value;
}

uint16_t peek(uint16_t seg, uint16_t off) {
  step(cost::mem);
  const auto& m = core().memory;
  return uint16_t(m[linear(seg, off)] | m[linear(seg, uint16_t(off + 1))] << 8);
}

void poke(uint16_t seg, uint16_t off, uint16_t value) {
  step(cost::mem);
  auto& m = core().memory;
  m[linear(seg, off)] = lo(value);
  m[linear(seg, uint16_t(off + 1))] = hi(value);
}

uint8_t* far_ptr(uint16_t seg, uint16_t off) { return core().memory.data() + linear(seg, off); }

void disable() {
  step(cost::mem);
  core().interrupts_on = false;
}

void enable() {
  core().interrupts_on = true;
  if (!core().in_service) recompute_due();
  step(cost::mem);
}

void chain_interrupt(isr_t h) {
  step(cost::mem);
  if (h) h();
}

void int86(uint8_t intno, regs& r) {
  step(cost::bios);
  if (intno == 0x10) bios_int10(r);
  if (intno == 0x16) bios_int16(r);
}

void delay_loop(uint32_t iterations) {
  ns_t end = g_now + ns_t(iterations) * cost::loop;
  while (g_due <= end && !core().in_service) {
    if (g_now < g_due) g_now = g_due;
    detail::service();
  }
  if (g_now < end) g_now = end;
}

}  // namespace pc

// The clock, the interrupt controller, conventional memory and the port
// dispatcher: the core that ties the devices together.
#include "platform/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/devices.h"
#include "platform/host_fs.h"

namespace pc {

namespace detail {
ns_t g_now = 0;
ns_t g_due = ~ns_t(0);
uint64_t g_epoch = 0;
ns_t g_waited = 0;
uint64_t g_key_polls = 0;
}  // namespace detail

using detail::g_epoch;
using detail::g_waited;

using detail::g_due;
using detail::g_now;

namespace {

struct event {
  ns_t at;
  uint64_t seq;
  std::function<void()> fn;
  bool quiet;  // the host need not wake for it (see schedule_quiet)
};
struct later {
  bool operator()(const event& a, const event& b) const {
    return a.at != b.at ? a.at > b.at : a.seq > b.seq;
  }
};

struct core_state {
  machine_config cfg;
  std::vector<event> events;  // a heap, the earliest on top
  ns_t tick_read_at = 0;      // the program last read the BIOS tick count
  uint64_t seq = 0;
  ns_t next_pace = 0;
  ns_t granted = 0;  // real time: the host let virtual time run idle up to here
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

ns_t next_event() {
  const core_state& s = core();
  return s.events.empty() ? ~ns_t(0) : s.events.front().at;
}

// The first event the host must wake for: quiet events change nothing the
// program looks at while it polls without reading the tick count.
ns_t next_loud_event() {
  ns_t at = ~ns_t(0);
  for (const event& e : core().events)
    if (!e.quiet) at = std::min(at, e.at);
  return at;
}

bool irq_deliverable() {
  const core_state& s = core();
  return s.pending_irqs != 0 && s.interrupts_on && !s.in_handler;
}

void recompute_due() {
  core_state& s = core();
  ns_t due = ~ns_t(0);
  if (!s.events.empty()) due = s.events.front().at;
  if (s.cfg.mode == pacing::real_time) due = std::min(due, s.next_pace);
  if (irq_deliverable()) due = g_now;
  g_due = due;
}

void push_event(ns_t at, std::function<void()> fn, bool quiet) {
  core_state& s = core();
  s.events.push_back(event{at, s.seq++, std::move(fn), quiet});
  std::push_heap(s.events.begin(), s.events.end(), later());
  g_epoch++;
  if (!s.in_service) recompute_due();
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
  g_epoch++;
  while (!s.events.empty() && s.events.front().at <= g_now) {
    std::pop_heap(s.events.begin(), s.events.end(), later());
    event e = std::move(s.events.back());
    s.events.pop_back();
    e.fn();
  }
  deliver_irqs();
  if (s.cfg.mode == pacing::real_time && g_now >= s.next_pace) {
    s.next_pace = g_now + pace_interval;
    g_host->pace(g_now);
  }
}

void host_hooks::pace(ns_t) {}
ns_t host_hooks::halt(ns_t, ns_t until) { return until; }
void host_hooks::speaker(bool, double) {}
bool host_hooks::disk_space(uint64_t* free_bytes, uint64_t* total_bytes) {
  return dos::host_fs::disk_space(".", free_bytes, total_bytes);
}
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
  s.events.clear();
  s.seq = 0;
  g_now = 0;
  s.next_pace = pace_interval;
  s.granted = 0;
  s.tick_read_at = 0;
  g_epoch++;
  g_waited = 0;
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
ns_t waited() { return g_waited; }
uint64_t key_polls() { return detail::g_key_polls; }

void schedule(ns_t at, std::function<void()> fn) { push_event(at, std::move(fn), false); }
void schedule_quiet(ns_t at, std::function<void()> fn) { push_event(at, std::move(fn), true); }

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
  g_epoch++;
  if (!core().in_service) recompute_due();
}

isr_t get_vector(uint8_t n) { return core().vectors[n]; }
void set_vector(uint8_t n, isr_t h) { core().vectors[n] = h; }

uint8_t* conventional_memory() { return core().memory.data(); }

// ---- what the program sees ----

uint8_t inportb(uint16_t port) {
  step(cost::port);
  g_epoch++;
  if (port == 0x3DA) g_waited += cost::port;  // the retrace wait
  if (port >= 0x3C0 && port <= 0x3DF) return vga_in(port);
  if (port == 0x60 || port == 0x61 || port == 0x64) return kbd_in(port);
  if (port >= 0x40 && port <= 0x43) return pit_in(port);
  return 0xFF;
}

void outportb(uint16_t port, uint8_t value) {
  step(cost::port);
  g_epoch++;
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
  g_epoch++;  // loads the latches
  return vga_mem_read(offset);
}

void vga_write(uint16_t offset, uint8_t value) {
  step(cost::vram);
  g_epoch++;
  vga_mem_write(offset, value);
}

static uint32_t linear(uint16_t seg, uint16_t off) { return (uint32_t(seg) * 16 + off) & 0xFFFFF; }

// The BIOS tick count (0040:006C, a dword): a program that reads it while it
// polls waits for ticks.
void note_tick_read(uint32_t at) {
  if (at - 0x46C < 4) core().tick_read_at = g_now;
}

uint8_t peekb(uint16_t seg, uint16_t off) {
  step(cost::mem);
  uint32_t at = linear(seg, off);
  note_tick_read(at);
  return core().memory[at];
}

void pokeb(uint16_t seg, uint16_t off, uint8_t value) {
  step(cost::mem);
  g_epoch++;
  core().memory[linear(seg, off)] = value;
}

uint16_t peek(uint16_t seg, uint16_t off) {
  step(cost::mem);
  note_tick_read(linear(seg, uint16_t(off + 1)));
  note_tick_read(linear(seg, off));
  const auto& m = core().memory;
  return uint16_t(m[linear(seg, off)] | m[linear(seg, uint16_t(off + 1))] << 8);
}

void poke(uint16_t seg, uint16_t off, uint16_t value) {
  step(cost::mem);
  g_epoch++;
  auto& m = core().memory;
  m[linear(seg, off)] = lo(value);
  m[linear(seg, uint16_t(off + 1))] = hi(value);
}

uint8_t* far_ptr(uint16_t seg, uint16_t off) {
  g_epoch++;  // the caller may write through it
  return core().memory.data() + linear(seg, off);
}

void disable() {
  step(cost::mem);
  g_epoch++;
  core().interrupts_on = false;
}

void enable() {
  g_epoch++;
  core().interrupts_on = true;
  if (!core().in_service) recompute_due();
  step(cost::mem);
}

void chain_interrupt(isr_t h) {
  step(cost::mem);
  g_epoch++;
  if (h) h();
}

void int86(uint8_t intno, regs& r) {
  step(cost::bios);
  if (intno != 0x16) g_epoch++;  // the keyboard services only read, but for 00h
  if (intno == 0x10) bios_int10(r);
  if (intno == 0x16) bios_int16(r);
}

// In real time the host sleeps through the wait (and may end it early to
// deliver a key); in virtual time the clock jumps from event to event.
void delay_loop(uint32_t iterations) {
  core_state& s = core();
  ns_t end = g_now + ns_t(iterations) * cost::loop;
  g_waited += end - g_now;
  while (!s.in_service) {
    ns_t upto = end;
    if (s.cfg.mode == pacing::real_time) {
      upto = std::min(end, std::max(g_now, g_host->halt(g_now, std::min(end, next_loud_event()))));
      // The host kept the wall clock's pace while it slept: one pace at the
      // end of the sleep, not one for every interval slept over.
      if (upto > s.next_pace) {
        s.next_pace = upto;
        recompute_due();
      }
    }
    while (g_due <= upto && !s.in_service) {
      if (g_now < g_due) g_now = g_due;
      detail::service();
    }
    if (g_now < upto) g_now = upto;
    if (g_now >= end) break;
  }
  if (g_now < end) g_now = end;
}

// Every round between two passes of the mark took `period` and changed
// nothing, so the next ones would too until something is due: skip the
// whole rounds that end before it. In real time the host first sleeps
// until then, or less when one of its events comes.
void detail::idle_round(ns_t period) {
  core_state& s = core();
  if (s.in_service || period == 0 || irq_deliverable()) return;
  ns_t limit = next_event();
  if (s.cfg.mode == pacing::real_time) {
    if (g_now + period >= s.granted) {
      bool ticks_matter = g_now - s.tick_read_at <= period;
      s.granted = g_host->halt(g_now, ticks_matter ? limit : next_loud_event());
      limit = next_event();
    }
    limit = std::min(limit, s.granted);
  }
  if (limit <= g_now + period) return;
  ns_t skip = (limit - g_now - 1) / period * period;
  g_now += skip;
  g_waited += skip;
  recompute_due();
}

}  // namespace pc

#include "frontend/web/host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "frontend/web/page.h"
#include "frontend/web/recovery.h"

namespace web_front {

namespace {

constexpr pc::ns_t ms = 1'000'000;
constexpr pc::ns_t max_lag = 100 * ms;  // behind the wall clock by more: do not catch up
// While nothing changes on the screen, virtual time may run this far ahead
// before the tab yields, so that an idle tab wakes about 8 times a second
// (each wake-up costs the tab about 0.4 ms of CPU).
constexpr pc::ns_t sleep_ahead = 120 * ms;
// A changed picture waits for the wall clock to reach its virtual time; it
// may show this much early.
constexpr pc::ns_t present_early = 16 * ms;
// A busy editor that keeps up with the wall clock yields at least this often,
// so the page stays responsive.
constexpr pc::ns_t yield_interval = 30 * ms;
constexpr pc::ns_t frame_wait = 17 * ms;  // at most one browser frame
constexpr pc::ns_t never = ~pc::ns_t(0);

}  // namespace

page_host::page_host() : wall_base_ms_(emscripten_get_now()), frame_(320 * 200) {}

page_host::~page_host() = default;

pc::ns_t page_host::wall_ns() const {
  double elapsed = emscripten_get_now() - wall_base_ms_;
  return elapsed > 0 ? pc::ns_t(elapsed * 1e6) : 0;
}

pc::ns_t page_host::lead_ns() const {
  pc::ns_t virt = now_ - virtual_base_, wall = wall_ns();
  return virt > wall ? virt - wall : 0;
}

void page_host::wait(pc::ns_t t) {
  if (keeper_) keeper_->idle();
  qzx_page_wait(int(t / ms));
  last_yield_ = wall_ns();
  // A key's effect shows at once: virtual time gives up its lead.
  if (deliver_keys())
    virtual_base_ += lead_ns();
  else if (keeper_)
    keeper_->quiet();
}

// Called every few milliseconds of virtual time. Changed pictures show only
// from stretches spent mostly waiting (a busy-wait the machine cannot see
// through, such as the retrace, counts): the middle of a drawing or of a
// file being read is never shown, and the title shows only once its file is
// read and the keys typed before it are flushed.
void page_host::pace(pc::ns_t now) {
  pc::ns_t waited = pc::waited() - paced_waited_, ran = now - paced_virtual_;
  paced_waited_ = pc::waited();
  paced_virtual_ = now;
  keep_pace(now, 2 * waited >= ran);
}

void page_host::keep_pace(pc::ns_t now, bool show) {
  now_ = now;
  // The machine runs through idle time a halt let pass (its quiet events):
  // the wall clock is already there.
  if (now < granted_) return;
  if (wall_ns() > now - virtual_base_ + max_lag) {  // the tab was hidden or is slow: start afresh
    virtual_base_ = now;
    wall_base_ms_ = emscripten_get_now();
    last_yield_ = 0;
  }
  if (deliver_keys()) virtual_base_ += lead_ns();
  // A changed picture shows when the wall clock reaches its time, at most one
  // per browser frame: a newer one waits while the last waits for its frame,
  // and that frame wakes the page. Behind the wall clock a later pace shows it.
  while (show && pc::picture_changed()) {
    pc::ns_t lead = lead_ns();
    if (lead > present_early) {
      wait(lead);
      continue;
    }
    if (maybe_present() || lead == 0) break;
    wait(std::min(lead, frame_wait));
  }
  pc::ns_t lead = lead_ns();
  if (lead > sleep_ahead || wall_ns() >= last_yield_ + yield_interval) wait(lead);
}

// The program has nothing to do until `until`. A picture it changed shows
// first, and the tab sleeps until the wall clock reaches `until` (at most
// sleep_ahead, so that an idle tab wakes about 8 times a second); a key or the
// changed picture's browser frame ends the sleep early. Only the time the
// wall clock went on may pass: were the idle time skipped at once, a change
// drawn after a key would wait for the skipped time to pass on the wall clock.
pc::ns_t page_host::halt(pc::ns_t now, pc::ns_t until) {
  took_keys_ = false;
  halted_ = true;
  keep_pace(now, true);
  if (took_keys_) return now;
  pc::ns_t due = until == never ? now + sleep_ahead : std::min(until, now + sleep_ahead);
  // The wall clock's time of `due` (virtual time may be behind the wall clock).
  int64_t left = int64_t(due - virtual_base_) - int64_t(wall_ns());
  if (left > 0) wait(pc::ns_t(left) + ms - 1);  // whole milliseconds, rounded up
  granted_ = left > 0 ? std::clamp(virtual_base_ + wall_ns(), now, due) : due;
  return granted_;
}

// The changed picture, at most one per browser frame: a newer one waits
// until the page has drawn the last.
bool page_host::maybe_present() {
  if (qzx_page_frame_pending()) return false;
  pc::scan_out(frame_.data());
  qzx_page_present(frame_.data());
  return true;
}

void page_host::speaker(bool on, double hz) { qzx_page_speaker(on, hz, double(lead_ns()) / 1e6); }

void page_host::std_out(const char* data, size_t n) {
  output_.append(data, n);
  std::fwrite(data, 1, n, stdout);
  std::fflush(stdout);
}

bool page_host::disk_changed(pc::disk_change what, const char* path, const char* to) {
  return qzx_page_store(int(what), path, to) != 0;
}

bool page_host::disk_space(uint64_t* free_bytes, uint64_t* total_bytes) {
  double free = 0, total = 0;
  if (!qzx_page_space(&free, &total)) return pc::host_hooks::disk_space(free_bytes, total_bytes);
  *free_bytes = uint64_t(free);
  *total_bytes = uint64_t(total);
  return true;
}

bool page_host::key(const char* code, bool down) {
  pc::pc_key k = pc::key_of_code(code);
  if (k.code == 0) return false;
  keys_.push_back({k, down});
  qzx_page_wake();
  return true;
}

void page_host::blur() {
  blurred_ = true;
  qzx_page_wake();
}

// Keys pressed before the program first waits (while the page loads and the
// title is read) are held until then: the title's wait flushes the keys
// typed before it, which in a page are presses meant for the title.
bool page_host::deliver_keys() {
  if (!halted_) return false;
  bool any = !keys_.empty() || blurred_;
  took_keys_ = took_keys_ || any;
  while (!keys_.empty()) {
    key_change c = keys_.front();
    keys_.pop_front();
    if (!held_.change(c.key.code, c.key.extended, c.down)) continue;
    if (keeper_) keeper_->key_seen();
    // Taken at the next operation, so that a recording names the moment
    // (a browser repeat is a repeated make code).
    pc::key_event_soon(c.key.code, c.key.extended, c.down);
  }
  if (blurred_) {
    blurred_ = false;
    held_.release_all([](uint8_t code, bool ext) { pc::key_event_soon(code, ext, false); });
  }
  return any;
}

}  // namespace web_front

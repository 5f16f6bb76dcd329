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

void page_host::pace(pc::ns_t now) {
  now_ = now;
  if (wall_ns() > now - virtual_base_ + max_lag) {  // the tab was hidden or is slow: start afresh
    virtual_base_ = now;
    wall_base_ms_ = emscripten_get_now();
    last_yield_ = 0;
  }
  if (deliver_keys()) virtual_base_ += lead_ns();
  // A changed picture shows when the wall clock reaches its time, at most one
  // per browser frame: a newer one waits while the last waits for its frame,
  // and that frame wakes the page. Behind the wall clock a later pace shows it.
  while (pc::picture_changed()) {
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

bool page_host::key(const char* code, bool down) {
  pc_key k = pc_key_of(code);
  if (k.code == 0) return false;
  keys_.push_back({k, down});
  qzx_page_wake();
  return true;
}

void page_host::blur() {
  blurred_ = true;
  qzx_page_wake();
}

bool page_host::deliver_keys() {
  bool any = !keys_.empty() || blurred_;
  while (!keys_.empty()) {
    key_change c = keys_.front();
    keys_.pop_front();
    if (!held_.change(c.key.code, c.key.extended, c.down)) continue;
    if (keeper_) keeper_->key_seen();
    pc::key_event(c.key.code, c.key.extended, c.down);  // a browser repeat is a repeated make code
  }
  if (blurred_) {
    blurred_ = false;
    held_.release_all([](uint8_t code, bool ext) { pc::key_event(code, ext, false); });
  }
  return any;
}

}  // namespace web_front

#include "frontend/web/host.h"

#include <emscripten.h>

#include <cstdio>

#include "frontend/web/page.h"

namespace web_front {

namespace {

constexpr pc::ns_t ms = 1'000'000;
constexpr pc::ns_t max_lag = 100 * ms;  // behind the wall clock by more: do not catch up
// Virtual time may run this far ahead before the tab yields, so that it
// wakes about 50 times a second rather than at every pace call.
constexpr pc::ns_t sleep_ahead = 40 * ms;
// A busy editor that keeps up with the wall clock yields at least this often,
// so the page stays responsive.
constexpr pc::ns_t yield_interval = 30 * ms;

}  // namespace

page_host::page_host() : wall_base_ms_(emscripten_get_now()), frame_(320 * 200) {}

page_host::~page_host() = default;

pc::ns_t page_host::wall_ns() const {
  double elapsed = emscripten_get_now() - wall_base_ms_;
  return elapsed > 0 ? pc::ns_t(elapsed * 1e6) : 0;
}

void page_host::pace(pc::ns_t now) {
  now_ = now;
  pc::ns_t virt = now - virtual_base_, wall = wall_ns();
  if (wall > virt + max_lag) {  // the tab was hidden or the host is slow: start afresh
    virtual_base_ = now;
    wall_base_ms_ = emscripten_get_now();
    virt = wall = last_yield_ = 0;
  }
  deliver_keys();
  if (virt > wall + sleep_ahead || wall >= last_yield_ + yield_interval) {
    // Until the wall clock catches up (a key or a blur wakes the page early).
    qzx_page_wait(virt > wall ? int((virt - wall) / ms) : 0);
    last_yield_ = wall_ns();
    deliver_keys();
  }
  maybe_present();
}

// At most one picture per browser frame: a newer one waits until the page
// has drawn the last.
void page_host::maybe_present() {
  if (!pc::picture_changed() || qzx_page_frame_pending()) return;
  pc::scan_out(frame_.data());
  qzx_page_present(frame_.data());
}

void page_host::speaker(bool on, double hz) {
  pc::ns_t virt = now_ - virtual_base_, wall = wall_ns();
  qzx_page_speaker(on, hz, virt > wall ? double(virt - wall) / 1e6 : 0);
}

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

void page_host::deliver_keys() {
  while (!keys_.empty()) {
    key_change c = keys_.front();
    keys_.pop_front();
    bool& held = held_[c.key.extended][c.key.code];
    if (!c.down && !held) continue;  // its press went elsewhere (before focus came)
    held = c.down;
    pc::key_event(c.key.code, c.key.extended, c.down);  // a browser repeat is a repeated make code
  }
  if (blurred_) {
    blurred_ = false;
    release_all();
  }
}

// Keys held when the canvas loses focus would never see their release.
void page_host::release_all() {
  for (int ext = 0; ext < 2; ext++)
    for (int code = 0; code < 128; code++)
      if (held_[ext][code]) {
        held_[ext][code] = false;
        pc::key_event(uint8_t(code), ext != 0, false);
      }
}

}  // namespace web_front

#include "frontend/sdl/host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "frontend/sdl/keys.h"

namespace sdl_front {

namespace {

constexpr pc::ns_t ms = 1'000'000;
constexpr pc::ns_t frame_interval = 15 * ms;  // presents at most about 66 frames a second
constexpr pc::ns_t max_lag = 100 * ms;        // behind the wall clock by more: do not catch up
// Virtual time may run this far ahead before the host sleeps, so that the
// window wakes about 60 times a second rather than at every pace call.
constexpr pc::ns_t sleep_ahead = 12 * ms;
constexpr pc::ns_t pump_interval = 10 * ms;  // events are read at least this often

}  // namespace

window_host::window_host(window& win, speaker_sound& sound)
    : win_(win),
      sound_(sound),
      wall_base_(SDL_GetPerformanceCounter()),
      controls_(win),
      frame_(320 * 200) {
  // For measurements: QZX_FRAME_LOG names a file that gets one line per
  // presented frame, the wall clock in ns since the epoch and a hash of the
  // picture.
  if (const char* path = std::getenv("QZX_FRAME_LOG")) frame_log_ = std::fopen(path, "w");
}

window_host::~window_host() {
  if (frame_log_) std::fclose(frame_log_);
}

void window_host::log_frame() {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (uint32_t p : frame_) hash = (hash ^ p) * 1099511628211ull;
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  std::fprintf(frame_log_, "%lld %016llx\n", ns, static_cast<unsigned long long>(hash));
  std::fflush(frame_log_);
}

pc::ns_t window_host::wall_ns() const {
  Uint64 ticks = SDL_GetPerformanceCounter() - wall_base_;
  Uint64 freq = SDL_GetPerformanceFrequency();
  return pc::ns_t(ticks / freq) * 1'000'000'000 + pc::ns_t(ticks % freq) * 1'000'000'000 / freq;
}

void window_host::pace(pc::ns_t now) {
  now_ = now;
  pc::ns_t virt = now - virtual_base_, wall = wall_ns();
  if (wall > virt + max_lag) {  // the editor fell behind (a slow host): start afresh
    virtual_base_ = now;
    wall_base_ = SDL_GetPerformanceCounter();
    virt = wall = last_pump_ = 0;
  }
  SDL_Event e;
  if (virt > wall + sleep_ahead) {
    // Sleep until the wall clock catches up; a key press wakes the wait early.
    while (virt > wall) {
      if (SDL_WaitEventTimeout(&e, int((virt - wall + ms - 1) / ms))) handle(e);
      wall = wall_ns();
    }
    last_pump_ = wall;
  } else if (wall >= last_pump_ + pump_interval || wall < last_pump_) {
    while (SDL_PollEvent(&e)) handle(e);
    last_pump_ = wall;
  }
  maybe_present();
  controls_.pace(now);
}

void window_host::maybe_present() {
  if (!pc::picture_changed()) return;
  pc::ns_t wall = wall_ns();
  if (wall - last_present_ < frame_interval && wall >= last_present_) return;
  last_present_ = wall;
  pc::scan_out(frame_.data());
  win_.present(frame_.data());
  if (frame_log_) log_frame();
}

void window_host::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:  // the last window closed (signals are caught on their own)
      controls_.close_requested();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e.key, e.type == SDL_KEYDOWN);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) controls_.close_requested();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_all();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        win_.refresh();
      break;
  }
}

void window_host::key(const SDL_KeyboardEvent& k, bool down) {
  if (k.keysym.scancode == SDL_SCANCODE_F11) {
    if (down && !k.repeat) win_.toggle_fullscreen();
    return;
  }
  pc_key pk = pc_key_of(k.keysym.scancode);
  if (pk.code == 0) return;
  bool& held = held_[pk.extended][pk.code];
  if (!down && !held) return;  // its press went elsewhere (before focus came)
  held = down;
  controls_.key(pk, down, k.repeat != 0, now_);  // a host repeat is a repeated make code
}

// Keys held when the window loses focus would never see their release.
void window_host::release_all() {
  controls_.focus_lost();
  for (int ext = 0; ext < 2; ext++)
    for (int code = 0; code < 128; code++)
      if (held_[ext][code]) {
        held_[ext][code] = false;
        controls_.key({uint8_t(code), ext != 0}, false, false, now_);
      }
}

}  // namespace sdl_front

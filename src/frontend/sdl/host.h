// The machine's host in the window: runs the editor's work at host speed and
// paces only its waiting to the wall clock, turns the window's events into
// PC key events, presents whole pictures and feeds the speaker.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "frontend/sdl/sound.h"
#include "frontend/sdl/window.h"
#include "platform/machine.h"

namespace sdl_front {

class window_host : public pc::host_hooks {
 public:
  window_host(window& win, speaker_sound& sound);
  ~window_host() override;
  window_host(const window_host&) = delete;
  window_host& operator=(const window_host&) = delete;
  void pace(pc::ns_t now) override;
  pc::ns_t halt(pc::ns_t now, pc::ns_t until) override;
  void speaker(bool on, double hz) override { sound_.set(on, hz); }

  // Something the host draws over the machine's picture (320x200 0xRRGGBB)
  // before it is shown; call redraw() when what it draws changes.
  void set_overlay(std::function<void(uint32_t* rgb)> overlay) { overlay_ = std::move(overlay); }
  void redraw() { force_present_ = true; }

 private:
  bool pump();
  void handle(const SDL_Event& e);
  void key(const SDL_KeyboardEvent& k, bool down);
  void close_requested();
  void release_all();
  void present_if_changed();
  void log_frame();
  pc::ns_t wall_ns() const;
  void sync(pc::ns_t now);
  int64_t wall_of(pc::ns_t v) const { return int64_t(wall_anchor_) + int64_t(v - virt_anchor_); }
  bool sleep_until(int64_t wall_deadline);

  window& win_;
  speaker_sound& sound_;
  Uint64 counter_base_;
  // Virtual time virt_anchor_ is shown at wall time wall_anchor_; waiting
  // keeps this pace, work in between is let off.
  pc::ns_t virt_anchor_ = 0;
  pc::ns_t wall_anchor_ = 0;
  pc::ns_t now_ = 0;
  pc::ns_t last_pump_ = 0;
  pc::ns_t paced_virtual_ = 0, paced_waited_ = 0;  // at the last pace call
  bool held_[2][128] = {};                         // keys down, by [extended][code]
  uint64_t close_gen_ = 0;
  bool force_present_ = false;
  bool events_came_ = false;  // a sleep ended for a host event
  std::vector<uint32_t> frame_, shown_;
  std::function<void(uint32_t*)> overlay_;
  FILE* frame_log_ = nullptr;
};

}  // namespace sdl_front

// The machine's host in the window: paces virtual time to the wall clock,
// turns the window's events into PC key events, presents frames and feeds
// the speaker.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "frontend/sdl/controls.h"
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
  void speaker(bool on, double hz) override { sound_.set(on, hz); }
  void seen_word(const pc::polled_word* w) override { controls_.latch().seen_word(w); }
  void seen_bios_key(uint8_t code) override { controls_.latch().seen_bios_key(code); }
  void cleared_word(const pc::polled_word* w) override { controls_.latch().cleared_word(w); }

 private:
  void handle(const SDL_Event& e);
  void key(const SDL_KeyboardEvent& k, bool down);
  void release_all();
  void maybe_present();
  void log_frame();
  pc::ns_t wall_ns() const;

  window& win_;
  speaker_sound& sound_;
  Uint64 wall_base_;
  pc::ns_t virtual_base_ = 0;
  pc::ns_t now_ = 0;
  pc::ns_t last_present_ = 0;
  pc::ns_t last_pump_ = 0;
  bool held_[2][128] = {};  // keys down, by [extended][code]
  window_controls controls_;
  std::vector<uint32_t> frame_;
  FILE* frame_log_ = nullptr;
};

}  // namespace sdl_front

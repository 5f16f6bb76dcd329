// The machine's host in the window: runs the editor's work at host speed and
// paces only its waiting to the wall clock, turns the window's events into
// PC key events, presents whole pictures and feeds the speaker.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "frontend/sdl/controls.h"
#include "frontend/sdl/cycling.h"
#include "frontend/sdl/event_wait.h"
#include "frontend/sdl/keeper.h"
#include "frontend/sdl/sound.h"
#include "frontend/sdl/window.h"
#include "platform/held_keys.h"
#include "platform/keys.h"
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
  void speaker(bool on, double hz) override;
  void seen_word(const pc::polled_word* w) override { controls_.latch().seen_word(w); }
  void seen_bios_key(uint8_t code) override { controls_.latch().seen_bios_key(code); }
  void cleared_word(const pc::polled_word* w) override { controls_.latch().cleared_word(w); }
  // The recovery copy is looked after whenever the editor waits.
  window_controls& controls() { return controls_; }
  void set_keeper(recovery_keeper* k);
  void key_taken(uint8_t code, bool extended, bool down) override;
  // Until virtual time `until` the run goes on at once, unseen and without
  // the window's events (a recovery journal being replayed).
  void run_ahead(pc::ns_t until) { ahead_until_ = until; }

 private:
  bool pump();
  void handle(const SDL_Event& e);
  void key(const SDL_KeyboardEvent& k, bool down);
  void release_all();
  void present_if_changed();
  void log_frame();
  pc::ns_t wall_ns() const;
  void sync(pc::ns_t now);
  int64_t wall_of(pc::ns_t v) const { return int64_t(wall_anchor_) + int64_t(v - virt_anchor_); }
  // The virtual time shown at this wall time, never before `now`.
  pc::ns_t virtual_at(int64_t wall, pc::ns_t now) const;
  bool sleep_until(int64_t wall_deadline);
  bool rushing(pc::ns_t now);
  bool may_run_ahead(pc::ns_t wall);
  bool show_when_due(pc::ns_t now);
  void give_up_lead();

  window& win_;
  event_wait events_;
  speaker_sound& sound_;
  Uint64 counter_base_;
  // Virtual time virt_anchor_ is shown at wall time wall_anchor_; waiting
  // keeps this pace, work in between is let off.
  pc::ns_t virt_anchor_ = 0;
  pc::ns_t wall_anchor_ = 0;
  pc::ns_t now_ = 0;
  pc::ns_t last_pump_ = 0;                         // events last read, or a sleep saw none
  pc::ns_t last_sdl_pump_ = 0;                     // SDL last read them
  pc::ns_t paced_virtual_ = 0, paced_waited_ = 0;  // at the last pace call
  pc::held_keys held_;
  bool events_came_ = false;  // a sleep ended for a host event
  pc::ns_t ahead_until_ = 0;
  // A press the editor has yet to see went in: the busy-waits meanwhile run
  // out at once (their virtual time still passes), until the editor has seen
  // it or rush_until_.
  bool rush_ = false;
  pc::ns_t rush_until_ = 0;
  // While nothing is shown or heard and no key is about, virtual time runs
  // ahead of the wall clock (the anchor is kept): the next change of the
  // picture is shown when the wall clock reaches its virtual time.
  bool lead_kept_ = false;
  pc::ns_t last_key_wall_ = 0;
  bool speaker_on_ = false;
  pc::pc_key last_press_;  // the key pressed last, the only one that repeats
  pc::ns_t last_press_wall_ = 0;
  window_controls controls_;
  palette_cycling cycling_;  // shown in the window only
  std::vector<uint32_t> frame_;
  FILE* frame_log_ = nullptr;
  recovery_keeper* keeper_ = nullptr;
};

}  // namespace sdl_front

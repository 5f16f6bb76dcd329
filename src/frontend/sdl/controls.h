// The window's own controls between its events and the editor: the key
// latch, F12's help and the quit question drawn over the picture, and the
// end of the run on a close request or a signal.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/sdl/cycling.h"
#include "frontend/sdl/key_latch.h"
#include "frontend/sdl/overlay.h"
#include "frontend/sdl/window.h"
#include "platform/machine.h"

namespace sdl_front {

class window_controls {
 public:
  explicit window_controls(window& win) : win_(win) {}

  // A key went down (again, when `repeat`) or up in the window. Keys go to an
  // overlay while one is shown, else through the latch to the editor.
  void key(pc::pc_key k, bool down, bool repeat, pc::ns_t now);
  // The host lost the release of a key pressed before (see window_host::key).
  void lost_release(pc::pc_key k);
  // The window manager asks the window to close.
  void close_requested();
  void focus_lost() { latch_.flush(); }
  // Every pace of the machine: ends the run (pc::program_exit) once an end
  // was asked for or forced (ending.h) and no file is being written.
  void pace(pc::ns_t now);
  key_latch& latch() { return latch_; }
  // Asked before the run ends with a status; false holds the end back a
  // while (a last recovery copy is being taken).
  void set_before_end(std::function<bool(int status)> f) { before_end_ = std::move(f); }
  // Lines shown over the picture until a key (after the overlay shown now).
  void notify(std::vector<std::string> lines);
  // Shown over the picture while the editor starts and runs, taking no key:
  // it goes at the first key (which the editor gets) or after `ms`.
  void show_notice(std::unique_ptr<overlay> o, uint32_t ms);
  // F9 then opens the overlay that sets these ranges.
  void set_cycling(palette_cycling* c) { cycling_ = c; }

 private:
  void show(std::unique_ptr<overlay> o);
  void redraw();

  window& win_;
  key_latch latch_;
  std::unique_ptr<overlay> shown_;
  std::unique_ptr<overlay> notice_;  // under shown_; keys pass it by
  uint32_t notice_until_ = 0;        // SDL_GetTicks
  text_layer layer_;
  bool swallowed_[2][128] = {};  // keys whose press went to an overlay
  int end_status_ = -1;          // >= 0: the run is to end with this status
  std::function<bool(int)> before_end_;
  std::vector<std::string> waiting_notice_;
  palette_cycling* cycling_ = nullptr;
};

}  // namespace sdl_front

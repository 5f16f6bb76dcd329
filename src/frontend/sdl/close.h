// Ending the editor from the window's side: a close request from the window
// manager or a signal. The run ends at the next safe moment (no file being
// written), by unwinding the program with pc::program_exit.
#pragma once

#include "frontend/sdl/overlay.h"

namespace sdl_front {

// SIGINT, SIGTERM and SIGHUP only note themselves; the run then ends without
// asking.
void catch_end_signals();
int pending_end_signal();  // 0, or the number of the signal that came

// The window's own question when closing would lose unsaved work.
class quit_question : public overlay {
 public:
  enum answer { open, quit, back };
  void draw(text_layer& layer) const override;
  bool key(overlay_key k) override;
  answer result() const { return result_; }

 private:
  bool quit_selected_ = false;  // "go back" is the safe default
  answer result_ = open;
};

}  // namespace sdl_front

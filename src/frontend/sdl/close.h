// Ending the editor from the window's side: a close request from the window
// manager or a signal. The run ends at the next safe moment (no file being
// written), by unwinding the program with pc::program_exit.
#pragma once

#include "frontend/sdl/overlay.h"
#include "frontend/sdl/process.h"

namespace sdl_front {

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

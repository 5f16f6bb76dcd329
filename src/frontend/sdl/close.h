// Closing the editor from the window's side: the question a close request
// from the window manager asks when it would lose unsaved work. (The run
// then ends at the next safe moment, as a forced end does: ending.h.)
#pragma once

#include "frontend/sdl/overlay.h"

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

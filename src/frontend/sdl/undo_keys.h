// Undo and redo in the window: Ctrl+Z takes back the last step, Ctrl+Y and
// Ctrl+Shift+Z do it again. The editor never sees the Z or Y of these (Ctrl
// and Shift themselves go to it as any modifier does); the history does them
// at the editor's next rest (in a dialog: when it closes). When there is
// nothing to take back or to do again, the window's title says so a while.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "frontend/history/editor_history.h"
#include "frontend/sdl/keys.h"

namespace sdl_front {

class undo_keys {
 public:
  undo_keys(SDL_Window* window, history::editor_history& history);
  // Every key the window gets, before the editor: true when it was Ctrl+Z,
  // Ctrl+Y or Ctrl+Shift+Z (its press and its release are kept from the
  // editor).
  bool key(pc_key k, bool down);
  // From the host's key_taken: the keys the editor took.
  void key_taken(uint8_t code, bool extended, bool down) {
    history_.key_taken(code, extended, down);
  }
  // Now and then: the title's notice goes after a while.
  void tick();

 private:
  void done(history::outcome o);

  SDL_Window* window_;
  history::editor_history& history_;
  bool ctrl_[2] = {}, shift_[2] = {};  // left and right
  bool swallowed_[128] = {};
  uint64_t notice_until_ = 0;  // SDL_GetTicks64 when the title's notice goes; 0: none
};

}  // namespace sdl_front

// Undo and redo in the window: the keys (frontend/history/undo_keys.h) go to
// the history, done at the editor's next rest (in a dialog: when it closes);
// when there is nothing to take back or to do again, the window's title says
// so for two seconds.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "frontend/history/editor_history.h"
#include "frontend/history/undo_keys.h"
#include "platform/keys.h"

namespace sdl_front {

class window_undo {
 public:
  window_undo(SDL_Window* window, history::editor_history& history);
  // Every key the window gets, before the editor: true when it is not the
  // editor's (an undo or redo key).
  bool key(pc::pc_key k, bool down);
  // From the host's key_taken: the keys the editor took.
  void key_taken(uint8_t code, bool extended, bool down) {
    history_.key_taken(code, extended, down);
  }
  // Now and then: the title's notice goes after a while.
  void tick();

 private:
  void done(history::outcome o);
  void show(const char* notice);

  SDL_Window* window_;
  history::editor_history& history_;
  history::undo_keys keys_;
  uint64_t notice_until_ = 0;  // SDL_GetTicks64 when the title's notice goes; 0: none
};

}  // namespace sdl_front

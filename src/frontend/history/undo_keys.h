// The keys of undo and redo among a front end's key events: Ctrl+Z takes
// back the last step, Ctrl+Y and Ctrl+Shift+Z do it again. The Z or Y of
// these (its press, repeats and release) never reach the editor; Ctrl and
// Shift themselves go to it as any modifier does.
#pragma once

#include <cstdint>

#include "frontend/history/undo_history.h"

namespace history {

class undo_keys {
 public:
  enum action { pass, swallow, undo, redo };
  // Every key event of the host, in order, before the editor gets it: pass
  // it on to the editor, swallow it, or ask for an undo or a redo (a held
  // key's repeats ask again).
  action key(uint8_t code, bool extended, bool down);

 private:
  bool ctrl_[2] = {}, shift_[2] = {};  // left and right
  bool swallowed_[2] = {};             // Z, Y
};

// What the front end says when an undo or a redo found nothing; null when
// it did something.
const char* notice_of(outcome o);

}  // namespace history

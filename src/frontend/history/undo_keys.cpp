/*
 * Sorts key events into those for the editor and those asking for undo or redo, by following Ctrl
 * and Shift and remembering which Z or Y press was withheld.
 */
#include "frontend/history/undo_keys.h"

#include "platform/keys.h"

namespace history {

namespace {
// Ctrl is the same code on both sides (the right one E0-prefixed).
constexpr uint8_t sc_ctrl = pc::key("LCtrl").code, sc_lshift = pc::key("LShift").code,
                  sc_rshift = pc::key("RShift").code, sc_z = pc::key("Z").code,
                  sc_y = pc::key("Y").code;
}  // namespace

undo_keys::action undo_keys::key(uint8_t code, bool extended, bool down) {
  if (code == sc_ctrl) ctrl_[extended] = down;
  if (!extended && (code == sc_lshift || code == sc_rshift)) shift_[code == sc_rshift] = down;
  if (extended || (code != sc_z && code != sc_y)) return pass;
  bool& swallowed = swallowed_[code == sc_y];
  if (!down) {
    // The release follows its press, even when Ctrl went up first.
    bool was = swallowed;
    swallowed = false;
    return was ? swallow : pass;
  }
  // Without Ctrl, repeats of a withheld press stay withheld; the editor never saw it go down.
  if (!ctrl_[0] && !ctrl_[1]) return swallowed ? swallow : pass;
  swallowed = true;
  return code == sc_y || shift_[0] || shift_[1] ? redo : undo;
}

const char* notice_of(outcome o) {
  switch (o) {
    case outcome::nothing_to_undo:
      return "nothing to undo";
    case outcome::nothing_to_redo:
      return "nothing to redo";
    default:
      return nullptr;
  }
}

}  // namespace history

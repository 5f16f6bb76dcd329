#include "frontend/history/undo_keys.h"

namespace history {

namespace {
constexpr uint8_t sc_ctrl = 0x1D, sc_lshift = 0x2A, sc_rshift = 0x36, sc_z = 0x2C, sc_y = 0x15;
}  // namespace

undo_keys::action undo_keys::key(uint8_t code, bool extended, bool down) {
  if (code == sc_ctrl) ctrl_[extended] = down;
  if (!extended && (code == sc_lshift || code == sc_rshift)) shift_[code == sc_rshift] = down;
  if (extended || (code != sc_z && code != sc_y)) return pass;
  bool& swallowed = swallowed_[code == sc_y];
  if (!down) {
    bool was = swallowed;
    swallowed = false;
    return was ? swallow : pass;
  }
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

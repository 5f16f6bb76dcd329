/*
 * Turns Ctrl with Z or Y into requests to the history and shows in the window's title when there
 * was nothing to do. A request is only noted here: its outcome comes back later through the
 * callback set in the constructor, and the periodic tick takes an expired notice down.
 */
#include "frontend/sdl/undo_keys.h"

#include <string>

namespace sdl_front {

namespace {
constexpr uint8_t sc_ctrl = 0x1D, sc_lshift = 0x2A, sc_rshift = 0x36, sc_z = 0x2C, sc_y = 0x15;
constexpr uint64_t notice_ms = 2000;
constexpr char title[] = "QZX";
}  // namespace

undo_keys::undo_keys(SDL_Window* window, history::editor_history& history)
    : window_(window), history_(history) {
  // The callback holds a bare `this`, so the history must not call it once this object is gone.
  history_.done = [this](history::outcome o) { done(o); };
}

bool undo_keys::key(pc_key k, bool down) {
  if (k.code == sc_ctrl) ctrl_[k.extended] = down;
  if (!k.extended && k.code == sc_lshift) shift_[0] = down;
  if (!k.extended && k.code == sc_rshift) shift_[1] = down;
  if (k.extended || (k.code != sc_z && k.code != sc_y)) return false;
  // A release goes by what its press did, not by Ctrl now: with Ctrl let go before Z, the Z
  // release is still kept back.
  if (!down) {
    bool was = swallowed_[k.code];
    swallowed_[k.code] = false;
    return was;
  }
  if (!ctrl_[0] && !ctrl_[1]) return false;
  swallowed_[k.code] = true;
  bool shift = shift_[0] || shift_[1];
  history_.ask_soon(k.code == sc_y || shift);  // a held key's repeats ask again
  return true;
}

void undo_keys::done(history::outcome o) {
  const char* notice = o == history::outcome::nothing_to_undo   ? "nothing to undo"
                       : o == history::outcome::nothing_to_redo ? "nothing to redo"
                                                                : nullptr;
  if (!notice) {
    // A step that worked ends an earlier notice at once; with none up, the title is not touched.
    if (notice_until_) {
      notice_until_ = 0;
      SDL_SetWindowTitle(window_, title);
    }
    return;
  }
  SDL_SetWindowTitle(window_, (std::string(title) + " - " + notice).c_str());
  notice_until_ = SDL_GetTicks64() + notice_ms;
}

void undo_keys::tick() {
  if (!notice_until_ || SDL_GetTicks64() < notice_until_) return;
  notice_until_ = 0;
  SDL_SetWindowTitle(window_, title);
}

}  // namespace sdl_front

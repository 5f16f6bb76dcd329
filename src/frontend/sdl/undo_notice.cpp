/*
 * Passes window keys through a key tracker to the history, and shows the history's outcome in the
 * title until a later tick finds its time over.
 */
#include "frontend/sdl/undo_notice.h"

#include <string>

namespace sdl_front {

namespace {
constexpr uint64_t notice_ms = 2000;
constexpr char title[] = "QZX";
}  // namespace

window_undo::window_undo(SDL_Window* window, history::editor_history& history)
    : window_(window), history_(history) {
  history_.done = [this](history::outcome o) { done(o); };
}

bool window_undo::key(pc::pc_key k, bool down) {
  history::undo_keys::action a = keys_.key(k.code, k.extended, down);
  if (a == history::undo_keys::undo || a == history::undo_keys::redo)
    history_.ask_soon(a == history::undo_keys::redo);
  // Anything but `pass` is kept from the editor, even an action that asks nothing of the history.
  return a != history::undo_keys::pass;
}

void window_undo::show(const char* notice) {
  SDL_SetWindowTitle(window_, notice ? (std::string(title) + " - " + notice).c_str() : title);
  notice_until_ = notice ? SDL_GetTicks64() + notice_ms : 0;
}

void window_undo::done(history::outcome o) {
  const char* notice = history::notice_of(o);
  // A null notice still goes to show() while one is up, which puts the plain title back early.
  if (notice || notice_until_) show(notice);
}

void window_undo::tick() {
  if (notice_until_ && SDL_GetTicks64() >= notice_until_) show(nullptr);
}

}  // namespace sdl_front

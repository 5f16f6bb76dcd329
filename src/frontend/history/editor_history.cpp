/*
 * Connects the undo history to the running session. Keys and requests go into the core, and want()
 * asks the session for another rest while the core needs one. Each rest returns through the
 * watcher to at_rest, where the core copies the state through read and write.
 */
#include "frontend/history/editor_history.h"

#include "platform/machine.h"

namespace history {

namespace {
editor_history* g_history = nullptr;  // the one the session's rests call
}  // namespace

editor_history::editor_history(size_t budget_bytes) : core_(sizeof(session_state), budget_bytes) {
  g_history = this;
  session_rest_watcher = [](int16_t where) { g_history->at_rest(where); };
  want();
}

editor_history::~editor_history() {
  // A history made later has taken the watcher over, and it must stay installed.
  if (g_history != this) return;
  g_history = nullptr;
  session_rest_watcher = nullptr;
}

void editor_history::want() {
  if (core_.wants_rest()) session_want_rest();
}

void editor_history::key_taken(uint8_t code, bool extended, bool down) {
  core_.key(code, extended, down);
  want();
}

void editor_history::ask_now(bool redo) {
  core_.ask(redo);
  if (asked) asked(redo);
  // In the pause after a rest it is done at once; else at the next rest.
  if (!session_rest_now()) want();
}

void editor_history::ask_soon(bool redo) {
  pc::schedule(pc::now() + 1, [this, redo] { ask_now(redo); });
}

void editor_history::at_rest(int16_t where) {
  std::vector<outcome> outcomes = core_.rest(where, *this);
  if (done)
    for (outcome o : outcomes) done(o);
  // Looks may still be due, so the next rest is asked for from this one.
  want();
}

void editor_history::read(int16_t where, uint8_t* into) {
  session_copy_now(reinterpret_cast<session_state*>(into), where);
}

void editor_history::write(const uint8_t* from) {
  session_put_now(*reinterpret_cast<const session_state*>(from));
}

}  // namespace history

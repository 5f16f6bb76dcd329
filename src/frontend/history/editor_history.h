// The undo history of the running editor, for every front end: the window,
// the browser and qzx-replay (which runs a recording's undo and redo lines
// again). Its looks at the editor's state are the session's rest watcher, so
// they leave no trace in the run; one history at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "frontend/history/undo_history.h"
#include "shell/session.h"

namespace history {

class editor_history : undo_history::source {
 public:
  // Installs itself as the session's rest watcher (after session_begin).
  explicit editor_history(size_t budget_bytes = undo_history::default_budget);
  ~editor_history() override;
  editor_history(const editor_history&) = delete;
  editor_history& operator=(const editor_history&) = delete;

  // From the host's key_taken: every key event the editor took.
  void key_taken(uint8_t code, bool extended, bool down);
  // A host running beside the editor (the window, the browser) asks for an
  // undo or a redo: it reaches the editor at the first platform operation
  // after now (`asked`, when set, is told then: a recording names the
  // moment) and is done at the next rest.
  void ask_soon(bool redo);
  // A script's undo or redo line, at its time.
  void ask_now(bool redo);
  std::function<void(bool redo)> asked;
  // What each undo or redo came to, when it was done.
  std::function<void(outcome)> done;

  const undo_history& steps() const { return core_; }

 private:
  void read(int16_t where, uint8_t* into) override;
  void write(const uint8_t* from) override;
  void at_rest(int16_t where);
  void want();

  undo_history core_;
};

}  // namespace history

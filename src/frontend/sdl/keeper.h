// The window's recovery copy while work is unsaved. When to ask the editor
// for a copy (at its next rest) is recovery::copy_policy's: after keys, when
// a sleep of the window ends with no event or while keys keep coming. A copy
// that differs from the one kept is written by a thread of its own (neither
// keys nor picture wait for the disk); copies are asked for until one equals
// the last (a key the latch held back has acted), then not again until the
// next key. Beside the copy the keeper keeps its journal (journal.h): every
// key event the editor took since the copy was taken, one flushed line each,
// so that recovery loses no key. Copies taken in the sheet editor are not
// written while a journal runs (the journal from the main screen's copy
// covers them, and replays into the sheet editor exactly). A signal's end
// first brings the copy up to date; a clean end removes copy and journal.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frontend/recovery/policy.h"
#include "frontend/recovery/store.h"
#include "frontend/sdl/journal.h"
#include "shell/session.h"

namespace sdl_front {

class recovery_keeper {
 public:
  explicit recovery_keeper(recovery::store& store);
  ~recovery_keeper();
  recovery_keeper(const recovery_keeper&) = delete;
  recovery_keeper& operator=(const recovery_keeper&) = delete;

  // Every time the editor waits (the window's halt), before it sleeps.
  void idle();
  // A sleep ended with no event.
  void quiet();
  // A key went to the editor.
  void key_seen() {
    policy_.key_seen();
    if (!base_ready_) base_wanted_ = true;
  }
  // The PC took a key event (journal).
  void key_taken(uint8_t code, bool extended, bool down);
  // Before the run ends with `status`: false while a last copy is still
  // being taken (a signal's end with unsaved work); called again until true.
  bool ready_to_end(int status);
  // The run starts from a recovered state: it is this run's copy at once.
  void adopt(const session_state& s);
  // The run ended cleanly: no copy stays.
  void clean_end();
  // Where a copy that could not be written is said, once, besides stderr
  // (the window's notice).
  void set_notify(std::function<void(const std::string&)> f) { notify_ = std::move(f); }

 private:
  using clock = std::chrono::steady_clock;
  void take_captured();
  void request(bool quiet);
  void hand_over();  // the captured copy to the writer
  void wait_idle();
  void writer_loop();
  bool write_now(const session_state& s);
  void copy_made();
  void start_next_journal();
  void promote_next_journal();
  void drop_journals();

  recovery::store& store_;
  std::unique_ptr<session_state> capture_, kept_;  // kept_: the last handed to the writer
  bool kept_valid_ = false;
  bool requested_ = false, captured_ = false;
  bool ending_ = false;
  bool seen_unsaved_ = false;
  recovery::copy_policy policy_;
  clock::time_point end_deadline_{};
  bool log_ = false;  // QZX_RECOVERY_LOG: the host time of each copy on stderr
  bool warned_ = false;
  std::function<void(const std::string&)> notify_;

  // The journal of the copy on disk, and the one of the copy being written.
  std::unique_ptr<journal_file> journal_, next_journal_;
  bool next_written_ = false;  // the writer put next_journal_'s copy in place
  // The key events since the captured copy was taken, until it is handed over.
  std::vector<std::pair<pc::ns_t, std::string>> since_capture_;
  bool capture_counting_ = false;
  // Keys down now, as the PC took them: a copy taken while one is held
  // (its repeats still to come) starts no journal.
  bool held_[2][128] = {};
  int held_count_ = 0;
  // While nothing is unsaved, a copy of the editor's state is kept in memory
  // (asked for at its rest), so that the first change's copy and journal go
  // to disk at once, with the keys since.
  bool base_ready_ = false, base_wanted_ = true;
  void keep_base();

  std::mutex m_;
  std::condition_variable cv_;
  bool job_ = false, busy_ = false, stop_ = false, remove_ = false;
  std::string error_;  // the writer's last failure, reported once by idle()
  std::thread writer_;
};

}  // namespace sdl_front

// Where the window keeps its recovery copies: one directory
// ($XDG_STATE_HOME/qzx, by default ~/.local/state/qzx) with, for each running
// qzx, NAME.lock (held with flock for the life of the process, so a copy
// whose lock can be taken belongs to no running qzx), NAME.qzxr (the copy)
// and NAME.tmp while one is written (flushed, then renamed over the copy),
// and NAME.journal, the keys since the copy (and NAME.journal-next while a
// newer copy is written).
// NAME is the process number and the start time in ns, "PID-HEX".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/recovery/copy_file.h"

namespace recovery {

// $XDG_STATE_HOME/qzx when set (and absolute), else $HOME/.local/state/qzx;
// "" when neither is known.
std::string default_dir();

// A copy of an earlier run that no running qzx owns: where it is and its
// heading. Nothing of it is held open until it is claimed.
struct orphan {
  std::string name;
  std::string path;
  copy_heading heading;
  int lock_fd = -1;  // held while claimed
  orphan() = default;
  orphan(orphan&& o) noexcept;
  orphan& operator=(orphan&& o) noexcept;
  ~orphan();
};

class store {
 public:
  // Creates the directory and this run's lock; when that fails, problem()
  // says why and nothing is ever written.
  explicit store(const std::string& dir);
  ~store();
  store(const store&) = delete;
  store& operator=(const store&) = delete;

  bool usable() const { return lock_fd_ >= 0; }
  const std::string& problem() const { return problem_; }
  const std::string& dir() const { return dir_; }
  const std::string& copy_path() const { return copy_path_; }
  // This run's journal of the keys since its copy (NAME.journal), and the
  // one of the copy being written (NAME.journal-next), which takes its place
  // once the copy is in place.
  std::string journal_path() const { return journal_of(name_); }
  std::string next_journal_path() const { return journal_of(name_) + "-next"; }
  // An orphan's journals: the one to read first and the other.
  std::string journal_of(const std::string& name) const { return dir_ + "/" + name + ".journal"; }

  // The earlier runs' copies, newest first, from their headings alone: at
  // most one copy and one lock are open at a time, and none stays open.
  // Those that cannot be used are renamed NAME.refused (so they are not
  // offered again) and each adds one line to *refusals; a copy that cannot
  // be opened for want of descriptors is left for another time. Leftover
  // temporary files of ended runs (of the names this store writes) are
  // removed.
  std::vector<orphan> orphans(std::vector<std::string>* refusals);
  // Takes an orphan's lock (held until it is discarded, released or gone)
  // and reads its whole copy into *state. false when another qzx took it
  // meanwhile, or when it cannot be used now: then it is refused as above
  // with a line in *refusals.
  bool claim(orphan& o, session_state* state, std::vector<std::string>* refusals);
  // Lets a claimed orphan go, its copy kept for another time.
  void release(orphan& o);
  // Deletes an orphan's copy, journals and lock.
  void discard(orphan& o);

  // This run's copy: written to the temporary file, flushed, renamed into
  // place and the directory flushed. false and *error on failure (the old
  // copy, if any, stays).
  bool write(const std::vector<uint8_t>& bytes, std::string* error);
  // Removes this run's copy and journals (a clean end, or the work was
  // saved).
  void remove();
  bool has_copy() const { return has_copy_; }

 private:
  void refuse(const std::string& name, const std::string& why, std::vector<std::string>* refusals);
  std::string dir_, name_, copy_path_, temp_path_, lock_path_, problem_;
  int lock_fd_ = -1;
  bool has_copy_ = false;
};

// Reads and decodes one copy: "" or why it is refused. A FIFO or device
// named like a copy is refused without waiting on it.
std::string load(const std::string& path, session_state* out, copy_heading* h);

}  // namespace recovery

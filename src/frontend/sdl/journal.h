// The keys since the recovery copy, kept beside it (NAME.journal): the timed
// lines of a qzx-replay recording (at MS.FRACTION press KEY, release KEY) at
// the virtual times the PC took them, after a heading that names the copy
// by the digest of its state, each line flushed as it comes. Recovery puts
// the copy back and replays the lines in virtual time at those times, so no
// key the editor took is lost.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/script/script.h"
#include "shell/session.h"

namespace sdl_front {

// FNV-1a of the state's pages, palette and settings.
uint64_t state_digest(const session_state& s);

class journal_file {
 public:
  journal_file() = default;
  ~journal_file() { close(); }
  journal_file(const journal_file&) = delete;
  journal_file& operator=(const journal_file&) = delete;

  // Starts `path` afresh for the copy with this digest; false when it cannot
  // be made.
  bool open(const std::string& path, uint64_t digest);
  // One timed line at virtual time `at`; false once a write failed.
  bool line(pc::ns_t at, const std::string& command);
  void close();
  bool is_open() const { return f_ != nullptr; }
  const std::string& path() const { return path_; }
  // The file is now at `path` (renamed).
  void moved_to(const std::string& path) { path_ = path; }

 private:
  FILE* f_ = nullptr;
  std::string path_;
};

// A journal read back: the key events of its whole lines, and what was left
// out of a cut or damaged one.
struct journal_keys {
  std::vector<replay::action> keys;
  std::string cut;  // "" for a whole journal
};
// The journal at `path` for the copy with `digest`: false when there is none
// or it belongs to another copy.
bool read_journal(const std::string& path, uint64_t digest, journal_keys* out);

}  // namespace sdl_front

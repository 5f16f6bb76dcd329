// qzx --record FILE (and a browser tab's recording): the session written down
// as a qzx-replay script while it runs. It stands between the machine and the
// front end's host (the window's, the tab's) and
// notes, at the virtual time the PC takes it, every key event, every answer
// of the disk's free space, every request for a recovery copy (the editor
// does work for it), and how the run ended; with the settings of the
// run at the top, so that qzx-replay gives the same pictures at the same
// virtual times and writes the same files. Each line is flushed at once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/machine.h"

namespace record {

class session_recorder : public pc::host_hooks {
 public:
  // Starts `path` afresh; ok() is false (and error() says why) when it cannot.
  // A session that never began (no window) leaves no file.
  explicit session_recorder(const std::string& path);
  ~session_recorder() override;
  session_recorder(const session_recorder&) = delete;
  session_recorder& operator=(const session_recorder&) = delete;
  bool ok() const { return file_ != nullptr; }
  const std::string& error() const { return error_; }

  // The front end's host, which every hook is passed on to.
  void attach(pc::host_hooks& window) { window_ = &window; }
  // After session_begin: the settings of the run, and its start time.
  // `where` says, in the script's heading, which session it is and where
  // to replay it ("window", or the browser's words).
  void begin(const pc::machine_config& cfg, const std::string& where = "");
  // After session_run: how the editor ended, when the window did not end it.
  void finish(int status);

  void pace(pc::ns_t now) override;
  pc::ns_t halt(pc::ns_t now, pc::ns_t until) override;
  void speaker(bool on, double hz) override { window_->speaker(on, hz); }
  void std_out(const char* data, size_t n) override { window_->std_out(data, n); }
  void seen_word(const pc::polled_word* w) override { window_->seen_word(w); }
  void cleared_word(const pc::polled_word* w) override { window_->cleared_word(w); }
  void seen_bios_key(uint8_t code) override { window_->seen_bios_key(code); }
  void key_taken(uint8_t code, bool extended, bool down) override;
  bool disk_space(uint64_t* free_bytes, uint64_t* total_bytes) override;

 private:
  void line(const std::string& text);
  void timed(const std::string& command);
  void ended(int status);

  pc::host_hooks* window_ = nullptr;
  std::string path_, error_;
  FILE* file_ = nullptr;
  bool failed_ = false;  // a write failed; said once
  bool ended_ = false;   // the window ended the run (an end line is written)
  bool begun_ = false;
  pc::ns_t start_ = 0;
  uint64_t last_free_ = ~uint64_t(0), last_total_ = 0;
};

}  // namespace record

// Replacing a file so that a crash, a full disk or a failed write never
// leaves half of it: the bytes go to a temporary file beside the target,
// are flushed to the disk, and the file is put in place in one step (a
// rename); on POSIX hosts the directory is flushed after, so the rename
// itself lasts. One implementation per host (replace_posix.cpp,
// replace_win32.cpp; the build picks one), used by every host program that
// writes a file it may replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace host {

struct replace_options {
  // The temporary file; empty: a new name of its own beside the target
  // (".NAME.PID.N"), which never replaces a file that is there.
  std::filesystem::path temp;
  unsigned mode = 0666;     // a new file's permission bits, less the umask (POSIX)
  bool keep_mode = false;   // an existing target's permissions (and owner, where
                            // it may be given; read-only on Windows) pass to the file
  bool no_clobber = false;  // an existing target is never replaced
  // Asked once the file is written, before it is put in place: true drops it.
  std::function<bool()> cancelled;
};

// The step that failed, for the caller's message.
enum class replace_step { none, create, keep_mode, write, cancelled, place };

struct replace_result {
  replace_step failed = replace_step::none;
  bool kept = false;   // no_clobber found the target there: nothing written
  std::string reason;  // the host's message for the failed step
  explicit operator bool() const { return failed == replace_step::none; }
};

// Puts `n` bytes in place of `target` (a missing target is created). On any
// failure the target is as it was and the temporary file is gone.
replace_result replace_file(const std::filesystem::path& target, const uint8_t* data, size_t n,
                            const replace_options& options = {});

}  // namespace host

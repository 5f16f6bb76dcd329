// File access of qzx-convert: whole-file reads and replacement of an output
// through a temporary file beside it.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "formats/formats.h"
#include "host/replace.h"

namespace convert {

// A path from a name as the command line gives it, UTF-8 (a narrow string
// would be read in another code page on Windows), and a path's UTF-8 name.
inline std::filesystem::path path_of(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string utf8_of(const std::filesystem::path& p) {
  std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

// The name "-": standard input as an input, standard output as an output.
inline bool is_standard(const std::filesystem::path& path) { return path == "-"; }

// The file's bytes; throws formats::Error naming the reason.
formats::Bytes read_file(const std::filesystem::path& path);

struct WriteRules {
  bool force = false;       // replace a read-only output
  bool no_clobber = false;  // never replace an existing output
};
// Writes the bytes to a temporary file in the output's directory and renames
// it into place, keeping the permission bits of the file it replaces; on any
// failure the output is left as it was. A symbolic link is written through
// to its target; a character device or FIFO is written to as it is, a
// socket or block device refused. False when --no-clobber kept an existing
// output.
bool replace_file(const std::filesystem::path& path, const formats::Bytes& bytes,
                  const WriteRules& rules = {});
// Whether two paths name the same existing file.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);
// An existing file's identity (its disk and its number there); false when it
// does not exist.
bool file_identity(const std::filesystem::path& path, std::pair<uint64_t, uint64_t>* id);
// Whether standard error is a terminal that shows the progress line.
bool error_is_terminal();
// Lets the threads' heaps keep what they free (where the host's allocator
// gives memory back eagerly).
void keep_freed_memory();
// A file name as messages show it: quoted, with escapes, when it holds a
// control character (a newline in a name keeps the message on one line).
std::string shown(const std::string& name);

// Throws formats::Error for a replacement of the output `out` (as shown)
// that failed, naming the step.
inline void check_replaced(const host::replace_result& r, const std::string& out) {
  switch (r.failed) {
    case host::replace_step::none:
      return;
    case host::replace_step::create:
      throw formats::Error("cannot create a file beside " + out + ": " + r.reason);
    case host::replace_step::keep_mode:
      throw formats::Error("cannot keep the permissions of " + out + ": " + r.reason);
    case host::replace_step::write:
      throw formats::Error("cannot write " + out + ": " + r.reason);
    case host::replace_step::cancelled:
      throw formats::Error("interrupted");
    case host::replace_step::place:
      throw formats::Error("cannot put " + out + " in place: " + r.reason);
  }
}

}  // namespace convert

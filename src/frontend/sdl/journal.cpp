/*
 * Writes key events as text lines under a two-line head and reads them back, stopping at the first
 * line that does not hold up. Writer and reader build the heading from the same text and digest,
 * so a plain string comparison ties a journal to its state. A failed write closes the file, so
 * nothing is added after a gap.
 */
#include "frontend/sdl/journal.h"

#include <cinttypes>
#include <fstream>
#include <sstream>

#include "frontend/recovery/copy_file.h"

namespace sdl_front {

namespace {
const std::string heading_text = "QZX recovery journal of the copy ";

// Zero-padded to 16 digits, so equal digests give equal heading text.
std::string hex(uint64_t v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}
}  // namespace

uint64_t state_digest(const session_state& s) {
  std::vector<uint8_t> bytes = recovery::state_bytes(s);
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

bool journal_file::open(const std::string& path, uint64_t digest) {
  close();
  f_ = std::fopen(path.c_str(), "w");
  if (!f_) return false;
  path_ = path;
  std::string head = "version " + std::to_string(replay::newest_version) + "\n" +
                     replay::comment_line(heading_text + hex(digest)) + "\n";
  // The head is flushed before any key, since without it read_journal refuses the whole file.
  if (std::fputs(head.c_str(), f_) < 0 || std::fflush(f_) != 0) {
    close();
    return false;
  }
  return true;
}

bool journal_file::line(pc::ns_t at, const std::string& command) {
  if (!f_) return false;
  std::string text = replay::at_line(at, command) + "\n";
  if (std::fputs(text.c_str(), f_) >= 0 && std::fflush(f_) == 0) return true;
  close();
  return false;
}

void journal_file::close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
}

bool read_journal(const std::string& path, uint64_t digest, journal_keys* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  std::vector<std::string> lines;
  size_t at = 0;
  // Takes only lines ended by a newline; `at` stays at the unfinished tail, so "a\nb\nc" gives two
  // lines and `at` 4 of 5.
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  if (lines.size() < 2 || lines[1] != replay::comment_line(heading_text + hex(digest)))
    return false;
  // Cleared only after the heading matched: on false, `out` is untouched.
  out->keys.clear();
  out->cut.clear();
  const std::string version = lines[0] + "\n";
  size_t whole = 0;
  for (size_t i = 2; i < lines.size(); i++) {
    replay::script one;
    std::string error;
    // Each line is parsed as a script of its own, so damage costs nothing before it. Equal times
    // pass, earlier ones do not.
    if (!replay::parse(version + lines[i] + "\n", &one, &error) || one.actions.size() != 1 ||
        (one.actions[0].what != replay::action::press &&
         one.actions[0].what != replay::action::release) ||
        (!out->keys.empty() && one.actions[0].at < out->keys.back().at)) {
      out->cut = "line " + std::to_string(i + 1) + " is damaged";
      break;
    }
    out->keys.push_back(one.actions[0]);
    whole = i + 1;
  }
  if (out->cut.empty() && at < text.size()) out->cut = "its last line was cut off";
  if (!out->cut.empty()) {
    out->cut = "the journal " + path + " was replayed up to line " + std::to_string(whole) + " (" +
               std::to_string(out->keys.size()) + " key events): " + out->cut +
               ", the rest is left out";
  }
  // True for a shortened journal too; callers must look at `cut`.
  return true;
}

}  // namespace sdl_front

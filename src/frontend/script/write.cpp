// The lines of a recording, as parse() reads them back.
#include <cctype>
#include <cstdio>

#include "frontend/script/script.h"

namespace replay {

namespace {

bool has_control(const std::string& s) {
  for (char c : s)
    if (std::iscntrl(uint8_t(c))) return true;
  return false;
}

// A file or directory as a setting or command takes it: as it is, or in
// quotes where it holds a '#' or a quote or has blanks at an end.
std::string path_text(const std::string& p) {
  // The test for empty comes first, as front() and back() need a character. Blanks at an end call
  // for quotes because parse_line() trims what follows the command.
  bool plain = !p.empty() && p.find_first_of("#\"") == std::string::npos &&
               !std::isspace(uint8_t(p.front())) && !std::isspace(uint8_t(p.back()));
  if (plain) return p;
  std::string q = "\"";
  // A quote inside is doubled: A"#1 comes out as "A""#1", and parse_path() folds the pair back
  // into one. The pair also flips comment_start() twice, so the '#' after it still counts as
  // quoted.
  for (char c : p) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

void path_line(std::vector<std::string>& out, const char* setting, const std::string& p) {
  if (has_control(p))
    out.push_back(
        comment_line(std::string("the ") + setting + " is left out: it holds a control character"));
  else
    out.push_back(std::string(setting) + " " + path_text(p));
}

}  // namespace

std::string ms_text(pc::ns_t t) {
  char buf[40];
  // The remainder is padded to six digits because parse_time() reads it as a decimal fraction:
  // 1'000'005 ns gives 1.000005, where an unpadded 1.5 would read back as 1'500'000 ns.
  std::snprintf(buf, sizeof buf, "%llu.%06llu", static_cast<unsigned long long>(t / 1'000'000),
                static_cast<unsigned long long>(t % 1'000'000));
  return buf;
}

std::string comment_line(const std::string& text) {
  std::string line = "# " + text;
  for (char& c : line)
    if (std::iscntrl(uint8_t(c))) c = '?';
  return line;
}

std::vector<std::string> heading_lines(const std::vector<std::string>& notes,
                                       const std::string& dos_directory,
                                       const std::string& font_dir, const pc::machine_config& cfg) {
  // parse_line() takes a version only on the first line that is not blank or a comment, so it goes
  // ahead of the settings.
  std::vector<std::string> out{"version " + std::to_string(newest_version)};
  for (const std::string& n : notes) out.push_back(comment_line(n));
  if (!dos_directory.empty()) path_line(out, "directory", dos_directory);
  path_line(out, "font-dir", font_dir);
  out.push_back("memory " + std::to_string(cfg.memory_kb));
  out.push_back(cfg.typematic ? "typematic " + std::to_string(cfg.typematic_delay_ms) + " " +
                                    std::to_string(cfg.typematic_rate_ms)
                              : "typematic off");
  return out;
}

// Within one recording `t` must not go down from line to line: parse_line() refuses a time before
// the last one.
std::string at_line(pc::ns_t t, const std::string& command) {
  return "at " + ms_text(t) + " " + command;
}

std::string key_command(uint8_t scancode, bool extended, bool down) {
  return std::string(down ? "press " : "release ") + pc::key_name(scancode, extended);
}

std::string disk_free_command(uint64_t free_bytes, uint64_t total_bytes) {
  return "disk-free " + std::to_string(free_bytes) + " " + std::to_string(total_bytes);
}

std::string copy_command() { return "copy"; }
// The status has to be 0 to 255 for parse_command() to take it back.
std::string end_command(int status) { return "end " + std::to_string(status); }
std::string exit_command(int status) { return "exit " + std::to_string(status); }

}  // namespace replay

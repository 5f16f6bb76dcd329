// The script language of qzx-replay, read and written in one place: scripts
// written by hand and recordings of window sessions (qzx --record), which
// qzx-replay runs headless.
//
// Script lines: wait MS, press KEY, release KEY, tap KEY [MS], type TEXT,
// shot FILE, dump FILE; '#' starts a comment. A recording (version 2) adds
// its settings (memory, typematic, font-dir, directory), absolute times
// (at MS.FRACTION COMMAND), the disk's free space (disk-free), the window's
// requests for a recovery copy (copy) and how the run ended (end, exit).
// A file or directory (FILE, DIR) may be written in double quotes, a quote
// inside doubled: "C:\A#1\" keeps its '#', which else starts a comment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/pc.h"

namespace replay {

struct action {
  enum kind { press, release, shot, dump, disk_free, copy } what;
  pc::ns_t at;  // offset from the start of the script
  uint8_t scancode = 0;
  bool extended = false;
  std::string file;                          // shot, dump
  uint64_t free_bytes = 0, total_bytes = 0;  // disk_free
};

// How a recorded session ended: the window ended the run (end), or the
// editor ended by itself (exit).
struct ending {
  enum kind { none, end, exit } how = none;
  int status = 0;
  pc::ns_t at = 0;
  int line = 0;
};

struct script {
  std::vector<action> actions;
  pc::ns_t length = 0;  // when the last line is done
  int version = 1;
  // The settings of the run a recording states; unset ones are qzx-replay's.
  std::optional<uint32_t> memory_kb;
  std::optional<bool> typematic;
  uint32_t typematic_delay_ms = 500, typematic_rate_ms = 100;
  std::string font_dir;   // DOS path
  std::string directory;  // DOS path of the current directory it was made in
  ending ended;
  // A recording that stops short (its process was killed): where and how it
  // was cut, said to the user; "" for a whole one or a script.
  std::string cut;
};

// false and a message naming the line for a line it does not understand.
// A recording's last line that was cut off in the middle (no newline) is
// left out and noted in `cut`.
bool parse(const std::string& text, script* out, std::string* error);

// The lines of a recording, each without its newline.
constexpr int newest_version = 2;
// Virtual time as the script's absolute times write it: ms with six decimals.
std::string ms_text(pc::ns_t t);
// "# TEXT" with any control character of TEXT shown as '?', so that it stays
// one line.
std::string comment_line(const std::string& text);
// The lines a recording begins with: its version, the notes as comments,
// then its settings: the DOS directory it ran in (none when "") and its font
// directory, its memory and the controller's own repeat. A directory that
// cannot be written on one line (a control character in it) is left out
// with a comment saying so.
std::vector<std::string> heading_lines(const std::vector<std::string>& notes,
                                       const std::string& dos_directory,
                                       const std::string& font_dir, const pc::machine_config& cfg);
// "at MS.FRACTION COMMAND" at `t` since the start.
std::string at_line(pc::ns_t t, const std::string& command);
// The commands of a timed line.
std::string key_command(uint8_t scancode, bool extended, bool down);
std::string disk_free_command(uint64_t free_bytes, uint64_t total_bytes);
std::string copy_command();
std::string end_command(int status);   // the front end ended the run
std::string exit_command(int status);  // the editor ended by itself

}  // namespace replay

// Whole headless runs: a fresh machine in virtual time, the editor with the
// chosen font directory, and the script's events on the machine's clock.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "frontend/replay/replay.h"
#include "platform/host_fs.h"
#include "platform/machine.h"
#include "shell/session.h"

namespace replay {

namespace {

constexpr int status_script_error = 2;
constexpr int status_script_ended = 124;

bool is_dos_path(const std::string& p) {
  return p.size() >= 3 && std::isalpha(uint8_t(p[0])) && p[1] == ':' &&
         (p[2] == '\\' || p[2] == '/');
}

// The interface files installed with this program (../share/qzx from its
// directory) or lying beside it (the Windows zip) when they are there, else
// this build's; a build that names none (the Windows one) looks beside the
// program.
std::string default_font_dir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string here = dos::host_fs::program_dir();
  if (!here.empty())
    for (const fs::path& dir : {fs::path(here).parent_path() / "share" / "qzx", fs::path(here)})
      if (fs::is_regular_file(dir / "QZX31.FNT", ec)) return dir.string();
  return *QZX_BUILD_FONT_DIR != 0 ? std::string(QZX_BUILD_FONT_DIR) : here;
}

// The editor on a fresh machine with the chosen font directory (a DOS path
// or a host directory; "" is the default above) and the host: false and a
// message when it cannot be given to the editor.
bool begin_with_font_dir(const options& opt, pc::host_hooks* host, std::string* error) {
  std::string dir = opt.font_dir.empty() ? default_font_dir() : opt.font_dir;
  session s;
  s.machine.memory_kb = opt.memory_kb;
  s.machine.mode = pc::pacing::virtual_time;
  s.machine.typematic = true;
  s.host = host;
  (is_dos_path(dir) ? s.font_dir : s.font_dir_host) = dir.c_str();
  switch (session_begin(s)) {
    case session_ready:
      return true;
    case session_font_dir_unnamed:
      *error = "font directory " + dir + " has no DOS name";
      return false;
    default:
      *error = "font directory " + dir + " is longer than 127 characters";
      return false;
  }
}

// A file named in the script, fixed against the current directory of the
// start: the editor may change directory while it runs.
std::string absolute_file(const std::string& name) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(name, ec);
  return ec ? name : abs.string();
}

}  // namespace

void schedule(const script& s, pc::ns_t start, bool end_run) {
  for (const action& a : s.actions) {
    switch (a.what) {
      case action::press:
      case action::release: {
        uint8_t code = a.scancode;
        bool ext = a.extended, down = a.what == action::press;
        pc::schedule(start + a.at, [code, ext, down] { pc::key_event(code, ext, down); });
        break;
      }
      case action::shot:
      case action::dump: {
        bool shot = a.what == action::shot;
        std::string file = absolute_file(a.file);
        pc::schedule(start + a.at, [shot, file] {
          errno = 0;
          if (shot ? write_shot(file) : write_dump(file)) return;
          std::fprintf(stderr, "qzx-replay: cannot write %s%s%s\n", file.c_str(), errno ? ": " : "",
                       errno ? std::strerror(errno) : "");
          throw pc::program_exit{status_script_error};
        });
        break;
      }
    }
  }
  if (end_run) pc::schedule(start + s.length, [] { throw pc::program_exit{status_script_ended}; });
}

int run(const std::string& script_text, const options& opt, std::string* error) {
  std::string message;
  script s;
  if (!parse(script_text, &s, &message)) {
    if (error) *error = message;
    return status_script_error;
  }
  tone_recorder tones;
  std::string log_file = opt.speaker_log.empty() ? "" : absolute_file(opt.speaker_log);
  if (!begin_with_font_dir(opt, log_file.empty() ? nullptr : &tones, &message)) {
    if (error) *error = message;
    return status_script_error;
  }
  schedule(s, pc::now(), true);
  int status = session_run();
  if (log_file.empty()) return status;
  if (!write_speaker_log(log_file, tones.tones())) {
    if (error) *error = "cannot write " + log_file + ": " + std::strerror(errno);
    return status_script_error;
  }
  return status;
}

}  // namespace replay

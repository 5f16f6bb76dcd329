// The editor's lifecycle as the front ends and tests see it.
#include "shell/session.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "base/state.h"
#include "platform/dos_host.h"
#include "shell/program.h"

namespace {

// The DOS path of a host directory, "" when it has none.
std::string dos_dir_of(const char* host_dir) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(host_dir, ec);
  return ec ? "" : dos::dos_path_of(abs.lexically_normal().string());
}

}  // namespace

int session_begin(const session& s) {
  pc::set_host(nullptr);
  pc::machine_reset(s.machine);
  editor_reset();
  if (s.font_dir_host) {
    std::string dir = dos_dir_of(s.font_dir_host);
    if (dir.empty()) return session_font_dir_unnamed;
    if (set_font_dir(dir.c_str()) != 0) return session_font_dir_too_long;
  } else if (s.font_dir && set_font_dir(s.font_dir) != 0) {
    return session_font_dir_too_long;
  }
  pc::set_host(s.host);
  return session_ready;
}

int session_run() {
  int status;
  try {
    status = qzx_main();
  } catch (const pc::program_exit& e) {
    status = e.status;
  }
  pc::set_host(nullptr);
  return status;
}

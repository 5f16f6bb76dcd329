// qzx-replay [--font-dir DIR] [--memory KB] [--speaker-log FILE] SCRIPT: the
// editor headless in virtual time, driven by a script of keys and snapshots.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/replay/replay.h"

namespace {

constexpr int status_usage = 2;
constexpr unsigned long max_memory_kb = 640;

constexpr char synopsis[] =
    "usage: qzx-replay [--font-dir DIR] [--memory KB] [--speaker-log FILE] SCRIPT\n";

int usage(const char* why) {
  std::fprintf(stderr, "qzx-replay: %s\n%s", why, synopsis);
  return status_usage;
}

void help() {
  std::printf("%s", synopsis);
  std::printf(
      "Runs the QZX editor without a window, in virtual time, from a script of lines such as\n"
      "'wait 3000', 'tap Right', 'press LShift', 'type glyphs', 'shot picture.png' and\n"
      "'dump pages.bin'. Ends with the editor's exit status, 124 if the script ends first,\n"
      "2 for a usage or script error.\n\n"
      "  --font-dir DIR        the interface files' directory (host or DOS path)\n"
      "  --memory KB           conventional memory free for the editor (0 to 640, default 400)\n"
      "  --speaker-log FILE    write each tone the speaker played: start (ms of virtual\n"
      "                        time), frequency (Hz) and length (ms), one line each\n"
      "  --help, --version     this text; the version\n");
}

}  // namespace

int main(int argc, char** argv) {
  replay::options opt;
  std::string script_path;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (arg == "--help") {
      help();
      return 0;
    }
    if (arg == "--version") {
      std::printf("qzx-replay (QZX) %s\n%s\n", QZX_VERSION, QZX_NOTICE);
      return 0;
    }
    if (arg == "--font-dir" || arg == "--memory" || arg == "--speaker-log") {
      if (i + 1 >= argc) return usage((arg + " needs a value").c_str());
      std::string value = argv[++i];
      if (arg == "--font-dir") {
        if (value.empty()) return usage("--font-dir needs a directory");
        opt.font_dir = value;
      } else if (arg == "--speaker-log") {
        if (value.empty()) return usage("--speaker-log needs a file");
        opt.speaker_log = value;
      } else {
        char* end = nullptr;
        unsigned long kb = std::strtoul(value.c_str(), &end, 10);
        if (value.empty() || *end || value[0] == '-' || kb > max_memory_kb)
          return usage("--memory takes 0 to 640 (KB)");
        opt.memory_kb = uint32_t(kb);
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return usage(("unknown option " + arg).c_str());
    } else if (script_path.empty()) {
      script_path = arg;
    } else {
      return usage("only one script");
    }
  }
  if (script_path.empty()) return usage("no script");

  std::error_code ec;
  std::ifstream in;
  if (!std::filesystem::is_directory(script_path, ec)) in.open(script_path, std::ios::binary);
  std::stringstream text;
  if (in && in.peek() != std::ifstream::traits_type::eof()) text << in.rdbuf();
  if (!in.is_open() || in.bad()) {
    std::fprintf(stderr, "qzx-replay: cannot read %s\n", script_path.c_str());
    return status_usage;
  }
  std::string error;
  int status = replay::run(text.str(), opt, &error);
  if (!error.empty())
    std::fprintf(stderr, "qzx-replay: %s: %s\n", script_path.c_str(), error.c_str());
  return status;
}

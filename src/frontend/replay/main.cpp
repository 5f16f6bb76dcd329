// qzx-replay [OPTIONS] SCRIPT: the editor headless in virtual time, driven by
// a script of keys and snapshots or a recording of a window session.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/replay/replay.h"

namespace {

constexpr int status_usage = 2;
// The --memory message and the help text spell this limit out as 640, so they change with it.
constexpr unsigned long max_memory_kb = 640;

constexpr char synopsis[] =
    "usage: qzx-replay [--font-dir DIR] [--memory KB] [--speaker-log FILE]\n"
    "                  [--timelapse OUT.gif [--every MS]] [--shots-every MS DIR] [--scale N]\n"
    "                  SCRIPT\n";
// Also written out in the --every and --shots-every message. The lower limit keeps out zero, by
// which the sampler would divide when it schedules.
constexpr uint32_t min_every_ms = 20, max_every_ms = 3'600'000;

int usage(const char* why) {
  std::fprintf(stderr, "qzx-replay: %s\n%s", why, synopsis);
  return status_usage;
}

// Takes plain decimal digits only: strtoul alone would let signs, leading blanks and trailing text
// through. Nine digits, at most 999999999, fit an unsigned long of 32 bits, so the conversion
// cannot overflow. *out is written even when the number is above `most`, so callers use it only on
// true.
bool whole_number(const std::string& s, unsigned long most, unsigned long* out) {
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *out = std::strtoul(s.c_str(), nullptr, 10);
  return *out <= most;
}

void help() {
  std::printf("%s", synopsis);
  std::printf(
      "Runs the QZX editor without a window, in virtual time, from a script of lines such as\n"
      "'wait 3000', 'tap Right', 'press LShift', 'type glyphs', 'shot picture.png' and\n"
      "'dump pages.bin', or a session recorded with 'qzx --record FILE' (run it in the\n"
      "directory it was recorded in, with the same files). Ends with the editor's exit\n"
      "status, 124 if the script ends first, 2 for a usage or script error.\n\n"
      "  --font-dir DIR        the interface files' directory (host or DOS path)\n"
      "  --memory KB           conventional memory free for the editor (0 to 640, default 400)\n"
      "  --speaker-log FILE    write each tone the speaker played: start (ms of virtual\n"
      "                        time), frequency (Hz) and length (ms), one line each\n"
      "  --timelapse OUT.gif   write the run as an animated GIF: a frame for each change of\n"
      "                        the picture, pauses over a second shortened to a second, the\n"
      "                        last frame held 2 s; no title picture\n"
      "  --every MS            at most one time-lapse frame per MS of virtual time (250)\n"
      "  --shots-every MS DIR  the same kind of frames as DIR/00001.png, DIR/00002.png...\n"
      "  --scale N             pixel size of the frames, 1 to 4 (time-lapse 2, shots 1)\n"
      "  --help, --version     this text; the version\n");
}

}  // namespace

int main(int argc, char** argv) {
  replay::options opt;
  std::string script_path;
  bool every_given = false;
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
    // These take the next argument whatever it looks like: in '--font-dir --memory', '--memory' is
    // the directory.
    if (arg == "--font-dir" || arg == "--memory" || arg == "--speaker-log" ||
        arg == "--timelapse" || arg == "--every" || arg == "--scale" || arg == "--shots-every") {
      if (i + 1 >= argc) return usage((arg + " needs a value").c_str());
      std::string value = argv[++i];
      replay::frame_options& f = opt.frames;
      if (arg == "--timelapse") {
        if (value.empty()) return usage("--timelapse needs a file");
        f.timelapse = value;
      } else if (arg == "--every" || arg == "--shots-every") {
        unsigned long n = 0;
        if (!whole_number(value, max_every_ms, &n) || n < min_every_ms)
          return usage((arg + " takes 20 to 3600000 (ms)").c_str());
        (arg == "--every" ? f.every_ms : f.shots_every_ms) = uint32_t(n);
        // every_ms has a default of 250, so its value cannot tell whether the option was given.
        // The check waits until after the loop, as --timelapse may come later.
        every_given = every_given || arg == "--every";
        // This option takes two arguments: for '--shots-every 500 out' value is 500, and a second
        // step of i takes 'out'.
        if (arg == "--shots-every") {
          if (i + 1 >= argc || !*argv[i + 1]) return usage("--shots-every needs a directory");
          f.shots_dir = argv[++i];
        }
      } else if (arg == "--scale") {
        unsigned long n = 0;
        // Zero is refused because a scale of 0 means 'not given' to the run, which then picks 2 or
        // 1.
        if (!whole_number(value, 4, &n) || n < 1) return usage("--scale takes 1 to 4");
        f.scale = int(n);
      } else if (arg == "--font-dir") {
        if (value.empty()) return usage("--font-dir needs a directory");
        opt.font_dir = value;
      } else if (arg == "--speaker-log") {
        if (value.empty()) return usage("--speaker-log needs a file");
        opt.speaker_log = value;
      } else {
        unsigned long kb = 0;
        if (!whole_number(value, max_memory_kb, &kb)) return usage("--memory takes 0 to 640 (KB)");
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
  if (every_given && opt.frames.timelapse.empty()) return usage("--every goes with --timelapse");

  std::error_code ec;
  std::ifstream in;
  // Some systems let a directory open as a stream, so it is left unopened here and falls to the
  // is_open() test below. With ec, a missing path gives false instead of an exception.
  if (!std::filesystem::is_directory(replay::path_of(script_path), ec))
    in.open(replay::path_of(script_path), std::ios::binary);
  std::stringstream text;
  // Inserting an empty buffer would set failbit on text, so an empty file skips it and counts as
  // an empty script, not as a read error.
  if (in && in.peek() != std::ifstream::traits_type::eof()) text << in.rdbuf();
  if (!in.is_open() || in.bad()) {
    std::fprintf(stderr, "qzx-replay: cannot read %s\n", script_path.c_str());
    return status_usage;
  }
  std::string error;
  int status = replay::run(text.str(), opt, &error);
  // A message does not imply a failing status: when the ending differs from the recorded one,
  // run() says so here and still returns the status the run ended with.
  if (!error.empty())
    std::fprintf(stderr, "qzx-replay: %s: %s\n", script_path.c_str(), error.c_str());
  return status;
}

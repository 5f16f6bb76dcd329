// qzx: the editor in a window, its PC paced to the wall clock.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/history/editor_history.h"
#include "frontend/record/recorder.h"
#include "frontend/sdl/ending.h"
#include "frontend/sdl/host.h"
#include "frontend/sdl/keeper.h"
#include "frontend/sdl/process.h"
#include "frontend/sdl/recover.h"
#include "frontend/sdl/sound.h"
#include "frontend/sdl/undo_notice.h"
#include "frontend/sdl/window.h"
#include "frontend/sdl/x_errors.h"
#include "platform/dos_host.h"
#include "platform/host_fs.h"
#include "platform/machine.h"
#include "shell/session.h"

namespace {

// SDL falls back to drivers that show nothing when there is no display; the
// editor would then run unseen. They count only when asked for by name.
bool shows_nothing(const char* driver) {
  if (std::getenv("SDL_VIDEODRIVER")) return false;
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

constexpr int status_usage = 2;
constexpr int status_no_interface = 255;  // the editor's status without its interface files

constexpr char synopsis[] = "usage: qzx [--record FILE | --help | --version]\n";

// --help, --version and --record FILE; any other argument is a usage error.
// -1 when the window is to open, else the exit status.
int options(int argc, char** argv, std::string* record) {
  if (argc < 2) return -1;
  std::string arg = argv[1];
  if (argc == 2 && arg == "--help") {
    std::printf(
        "%s"
        "The QZX editor for 256-colour VGA bitmaps in a window. Keys in the window:\n"
        "  F12         help: the keys of every mode (any key closes it)\n"
        "  F9          colour cycling ranges, shown in the window only\n"
        "  F11         full screen on or off\n"
        "  Alt+X       quit (asks first when there is unsaved work)\n"
        "  Ctrl+Z      undo the last step; Ctrl+Y (or Ctrl+Shift+Z) redo it\n"
        "Closing the window quits from any mode, asking first when there is unsaved work;\n"
        "%s"
        "  --record FILE  write the session to FILE as it goes, as a script that\n"
        "                 qzx-replay(1) runs again exactly (in this directory, with the\n"
        "                 same files) or turns into a time-lapse (--timelapse OUT.gif)\n",
        synopsis, sdl_front::host_help());
    return 0;
  }
  if (argc == 2 && arg == "--version") {
    std::printf("qzx (QZX) %s\n%s\n", QZX_VERSION, QZX_NOTICE);
    return 0;
  }
  std::string why;
  if (arg == "--record") {
    if (argc == 3 && argv[2][0]) {
      *record = argv[2];
      return -1;
    }
    why = argc > 3 ? "--record takes one file" : "--record needs a file";
  } else {
    why = (arg.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + arg;
  }
  std::fprintf(stderr, "qzx: %s\n%s", why.c_str(), synopsis);
  return status_usage;
}

// After the editor's own message: where it looked, as a host path, and how
// to point it elsewhere.
void explain_missing_interface() {
  std::string host = dos::host_path_of(session_font_dir());
  sdl_front::tell_failure("the interface files QZX31.FNT and QZX31TIT.FNT were looked for in " +
                          (host.empty() ? std::string(session_font_dir()) : host) + " (stored as " +
                          session_font_dir() +
                          "); put them beside the program, or run qzxini in the directory of "
                          "qzx with the DOS path of the directory that holds them");
}

// For measurements: QZX_STARTUP_LOG set prints how long each step of the
// start took, in ms since the process started.
struct startup_log {
  bool on = std::getenv("QZX_STARTUP_LOG") != nullptr;
  void step(const char* what) const {
    if (on)
      std::fprintf(stderr, "qzx: %-14s %8.2f ms\n", what, sdl_front::ms_since_process_start());
  }
};

// The stored font directory when it holds the interface files, else the
// directory of the program when they lie beside it (as in the Windows zip,
// unpacked anywhere); "" keeps the stored one. (The host's own calls: the
// paths are UTF-8, which Windows takes only through its wide calls.)
std::string interface_dir() {
  auto holds_fonts = [](const std::string& dir) {
    dos::host_fs::status st;
    return !dir.empty() && dos::host_fs::stat(dir + "/QZX31.FNT", &st) && st.is_file;
  };
  if (holds_fonts(dos::host_path_of(session_font_dir()))) return "";
  std::string here = dos::host_fs::program_dir();
  return holds_fonts(here) ? here : "";
}

// SDL's own choice passes over X11 silently when it cannot start it. With
// DISPLAY set, X11 is asked for by name: it then either opens or says why.
bool open_x11_by_name() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    sdl_front::tell_failure("no display to open a window on (is DISPLAY set?)");
    return false;
  }
  SDL_VideoQuit();
  if (SDL_VideoInit("x11") == 0) return true;
  sdl_front::tell_failure(std::string("no display to open a window on (display ") + display + ": " +
                          SDL_GetError() + ")");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  sdl_front::use_parent_console();
  startup_log log;
  log.step("exec");
  std::string record_file;
  if (int status = options(argc, argv, &record_file); status >= 0) return status;
  std::optional<record::session_recorder> recorder;
  if (!record_file.empty()) {
    recorder.emplace(record_file);
    if (!recorder->ok()) {
      sdl_front::tell_failure("cannot write the recording " + record_file + ": " +
                              recorder->error());
      return 1;
    }
  }
  // SIGINT, SIGTERM and SIGHUP end the run through the window's own path,
  // without the question a close request may ask.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl_front::catch_end_signals();
  sdl_front::ignore_sends_to_closed_windows();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    sdl_front::tell_failure(std::string("cannot open a window (no display?): ") + SDL_GetError());
    return 1;
  }
  if (shows_nothing(SDL_GetCurrentVideoDriver()) && !open_x11_by_name()) {
    SDL_Quit();
    return 1;
  }
  log.step("SDL_Init");
  int status = 1;
  int begun = session_ready;
  std::string beside;  // the interface files beside the program, when qzx uses them
  {
    sdl_front::window win;
    log.step("window");
    if (!win.ok()) {
      sdl_front::tell_failure("cannot open a window: " + win.error());
      SDL_Quit();
      return 1;
    }
    SDL_StopTextInput();  // keys only, no input method
    sdl_front::speaker_sound sound;

    sdl_front::window_host host(win, sound);
    // Unsaved work of earlier runs first; this run's own copy from here on.
    recovery::store store(recovery::default_dir());
    sdl_front::recovery_keeper keeper(store);
    std::unique_ptr<session_state> recovered;
    sdl_front::journal_keys journal;
    std::vector<std::string> notices;
    if (int end = sdl_front::offer_recovery(win, store, keeper, &recovered, &journal, &notices);
        end != 0) {
      SDL_Quit();
      return end < 0 ? 0 : end;
    }
    if (!notices.empty())
      host.controls().show_notice(std::make_unique<sdl_front::notice>(notices, true), 8000);
    host.set_keeper(&keeper);
    if (recorder) {
      // A replay starts from a fresh editor, not from recovered work.
      if (recovered)
        std::fprintf(stderr,
                     "qzx: the recording starts from recovered work: qzx-replay cannot run it "
                     "again exactly\n");
      recorder->attach(host);
    }
    session s;
    s.machine.mode = pc::pacing::real_time;
    s.machine.typematic = false;       // the host's own key repeat arrives as repeated make codes
    s.machine.watch_key_reads = true;  // for the key latch
    // The font directory is the one stored in qzx, or the interface files
    // beside the program.
    s.host = recorder ? static_cast<pc::host_hooks*>(&*recorder) : &host;
    beside = interface_dir();
    if (!beside.empty()) s.font_dir_host = beside.c_str();
    begun = session_begin(s);
    if (begun == session_ready) {
      if (recorder) recorder->begin(s.machine);
      // Ctrl+Z and Ctrl+Y: the history of this run (a recording notes them).
      history::editor_history undo;
      if (recorder) undo.asked = [&recorder](bool redo) { recorder->undo_asked(redo); };
      sdl_front::window_undo window_undo(win.handle(), undo);
      host.set_undo(&window_undo);
      if (recovered) sdl_front::replay_journal(journal, host);
      log.step("machine");
      status = recovered ? session_resume(*recovered) : session_run();
      // A signal's end leaves the copy (brought up to date); every other end
      // is a clean one.
      if (status == 0 || status == status_no_interface || !session_unsaved()) keeper.clean_end();
      sound.set(false, 0);
      if (recorder) recorder->finish(status);  // each line is flushed: nothing is left to close
      host.set_undo(nullptr);
      if (sdl_front::display_gone()) sdl_front::end_without_display(status);
    }
    // Otherwise nothing runs (without its interface files, and a recovered
    // session not without its host): recovered work stays kept.
  }
  SDL_Quit();
  if (begun != session_ready) {
    std::fprintf(stderr, "qzx: font directory %s %s\n", beside.c_str(), session_why(begun));
    return 1;
  }
  if (status == status_no_interface) explain_missing_interface();
  return status;
}

// The endings that do not ask: SIGINT, SIGTERM and SIGHUP, and the display
// going away (the X server crashed, the session ended). Each only notes
// itself, from a signal handler or from Xlib's I/O error handler; the
// window then ends every one of them the same way, at the next moment no
// file is being written (window_controls::pace): a save in progress is
// finished and its temporary file put in place, and the run unwinds with
// pc::program_exit. pending_forced_end() is the one flag all of them set.
#pragma once

namespace sdl_front {

enum class end_cause { none, signal, display_gone };

struct forced_end {
  end_cause cause = end_cause::none;
  int signal = 0;   // with end_cause::signal
  int status = -1;  // the run's exit status: 128 + the signal; a lost display as SIGHUP
};

// Installs the handlers (process_posix.cpp: SIGINT, SIGTERM, SIGHUP;
// process_win32.cpp: Ctrl+C, Ctrl+Break, closing the console); each calls
// note_end_signal.
void catch_end_signals();
void note_end_signal(int sig);  // safe in a signal handler or another thread
void note_display_gone();       // safe in a signal or Xlib error handler
forced_end pending_forced_end();
bool display_gone();

// After the run, when the display went away: says so and ends the process
// with `status` without touching the dead connection again (closing the
// window would call into it).
[[noreturn]] void end_without_display(int status);

}  // namespace sdl_front

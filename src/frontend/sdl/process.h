// What the window program asks of its host process: the signals (or console
// events) that end it, the console it was started from, when it started.
// One implementation per host (process_posix.cpp, process_win32.cpp).
#pragma once

namespace sdl_front {

// SIGINT and SIGTERM (on Windows: Ctrl+C, Ctrl+Break and closing the
// console) only note themselves; the run then ends without asking.
void catch_end_signals();
int pending_end_signal();  // 0, or the number of the signal that came

// Makes --help and --version reach the console the program was started from
// (a Windows program without a console window has none of its own).
void use_parent_console();

// Milliseconds since the process started, for the start-up log.
double ms_since_process_start();

}  // namespace sdl_front

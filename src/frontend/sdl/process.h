// What the window program asks of its host process: the console it was
// started from, when it started; and (ending.h) the signals or console
// events that end it. One implementation per host (process_posix.cpp,
// process_win32.cpp).
#pragma once

#include <string>

namespace sdl_front {

// Makes --help and --version reach the console the program was started from
// (a Windows program without a console window has none of its own).
void use_parent_console();

// Why the program cannot start (or run on): on standard error, and on
// Windows also in a message box when there is no console to show it (a
// double-click), so that nobody is left without a word.
void tell_failure(const std::string& why);

// The lines of --help on how the host ends the program, where unsaved work
// is kept and where the interface files are read.
const char* host_help();

// Milliseconds since the process started, for the start-up log.
double ms_since_process_start();

}  // namespace sdl_front

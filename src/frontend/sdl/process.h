// What the window program asks of its host process: the console it was
// started from, when it started; and (ending.h) the signals or console
// events that end it. One implementation per host (process_posix.cpp,
// process_win32.cpp).
#pragma once

namespace sdl_front {

// Makes --help and --version reach the console the program was started from
// (a Windows program without a console window has none of its own).
void use_parent_console();

// Milliseconds since the process started, for the start-up log.
double ms_since_process_start();

}  // namespace sdl_front

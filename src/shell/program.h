// Program entry, start-up, shutdown and the main loop.
#pragma once

#include <cstdint>

int qzx_main();  // the editor's program entry; returns the exit status
// The same run from a copy of the editor's state: no title and no interface
// files; `put_back` restores the display memory, palette and settings after
// the graphics mode is set, and the main loop takes over.
int qzx_resume(void (*put_back)());
// The start-up up to the main screen: Ctrl-Break off, the start directory
// remembered, graphics mode, the keyboard handler, the interface files.
void qzx_start();
void suppress_break(int flag);
// Set once qzx_main has drawn the main screen after the title picture (for
// the time-lapse of a run, which leaves the title out).
extern bool main_screen_drawn;
void main_loop();

// Every subsystem's state back to its initial values, as at program start
// (tests run the editor many times in one process). font_dir is kept.
void editor_reset();

// The editor's rests: the main screen and the sheet editor waiting for keys
// with nothing half drawn. Copies of the editor's state (kept by a front end
// so that unsaved work survives the end of the process) are taken only there.
#pragma once

#include <cstdint>

enum : int16_t { rest_main = 0, rest_sheet = 1 };

// Set from outside the editor: take a copy at the next rest.
extern uint8_t copy_wanted;
// Takes the copy; installed by the shell for the run.
extern void (*copy_taker)(int16_t where);

// At a rest: the copy, when one is wanted. The sheet editor takes its cursor
// and mark overlays off around it.
void take_copy(int16_t where);

void rest_reset();  // no copy wanted

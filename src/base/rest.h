// The editor's rests: the main screen and the sheet editor waiting for keys
// with nothing half drawn. Copies of the editor's state (kept by a front end
// so that unsaved work survives the end of the process) are taken only there.
#pragma once

#include <cstdint>

enum : int16_t { rest_main = 0, rest_sheet = 1 };

// Set from outside the editor: take a copy at the next rest.
extern uint8_t copy_wanted;
// Takes the copy; installed by the shell for the run. `clean`, when given,
// takes what is drawn over the work off before the copy and puts it back
// after (calling it twice leaves the pages as they were).
extern void (*copy_taker)(int16_t where, void (*clean)());

// At a rest: the copy, when one is wanted. The sheet editor passes the
// toggle of its cursor and mark overlays as `clean`. The copy leaves no
// trace in the run: no virtual time passes.
void take_copy(int16_t where, void (*clean)() = nullptr);

// The pause that ends a pass right after its rest (the key speed's pause on
// the main screen, the sheet editor's pass delay): the editor's state stays
// the rest's while `pause` runs, so a front end may do its rest work then
// (an undo shows at once). `clean` as for take_copy.
void rest_pause(int16_t where, void (*clean)(), void (*pause)());
extern int16_t paused_at;  // the rest of the pause running; -1: none
extern void (*paused_clean)();

void rest_reset();  // no copy wanted, no pause

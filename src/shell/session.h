// One way to run the editor on its PC, for every front end and the tests, in
// the manner of an emulator core's init / load / run / deinit: power the
// machine on, reset the editor, give it its interface files and its host, run
// it, and take its exit status however the program ends.
// The one place of the editor that sees the host side of the machine.
#pragma once

#include "platform/machine.h"
#include "shell/snapshot.h"

struct session {
  pc::machine_config machine;
  // The directory of the interface files, as a DOS path ("C:\FONTS\") or as
  // a host directory, named by its DOS path once the machine is on (the
  // short names are then those of this run). Both null: the stored font_dir.
  const char* font_dir = nullptr;
  const char* font_dir_host = nullptr;
  pc::host_hooks* host = nullptr;  // null: the machine's silent defaults
};

enum session_status {
  session_ready = 0,
  session_font_dir_unnamed = -1,   // the host directory has no DOS name
  session_font_dir_too_long = -2,  // the directory does not fit font_dir
};

// A fresh machine and editor, the font directory and the host, ready for
// qzx_main or qzx_start: session_ready, or what stopped it (the stored
// font_dir is then kept).
int session_begin(const session& s);
// What stopped session_begin, to follow the directory's name in a message
// ("has no DOS name"); "" for session_ready.
const char* session_why(int status);
// What the front ends ask of the editor: whether its work is unsaved (a
// question before closing, a recovery copy to keep), and the directory it
// reads its interface files from (a DOS path).
bool session_unsaved();
const char* session_font_dir();
// qzx_main on the begun session: its exit status, whether it returns or
// ends through the DOS exit (or a front end's pc::program_exit). The host is
// cleared afterwards.
int session_run();

// A copy of the editor's whole state: the display memory (the four pages),
// the palette and the settings.
struct session_state {
  uint8_t display[pc::display_addresses][4];
  uint8_t dac[768];
  kept_settings settings;
};

// Asks the running editor for a copy of its state at its next rest (the main
// screen or the sheet editor waiting for keys; not while a dialog is open).
// session_copy_taken() is true once it is in *into; a new request replaces
// one not yet met. The buffer must stay until then (or session_end).
void session_want_copy(session_state* into);
// The same from a host that runs beside the editor (the window): the request
// reaches the editor at the first platform operation after now, so a
// recording can name the moment (session_copy_asked, when set, is called
// then) and a replay can ask at exactly that virtual time.
void session_want_copy_soon(session_state* into);
extern void (*session_copy_asked)();
// Called (when set) the moment a requested copy is taken, on the editor's
// thread: key events before it are in the copy, those after it are not.
extern void (*session_copy_made)();
bool session_copy_taken();
// The state as it is now, of an editor resting at `where` that is not
// running (the end of a scripted run).
void session_copy_now(session_state* into, int16_t where);
// Puts a state taken at the rest the editor is at back (an undo): pages,
// palette and settings, nothing settled. Only from a rest watcher (the
// palette goes in as the watcher's traceless work ends).
void session_put_now(const session_state& s);
// A watcher of the editor's rests (a front end's undo history): once asked
// for (session_want_rest), the next rest calls it, inside the copy's
// traceless work with the sheet editor's overlays off, so it may read the
// state (session_copy_now) and put one back (session_put_now). Asked for
// again from inside the call, it is called at the rest after.
extern void (*session_rest_watcher)(int16_t where);
void session_want_rest();
// When the editor is in the pause right after a rest (its state the rest's),
// calls the watcher at once, as the rest would have, and returns true.
bool session_rest_now();
// session_run from a copy: the editor on its main screen with the copy's
// pages, palette and settings (a copy taken in the sheet editor comes back as
// leaving it would leave them).
int session_resume(const session_state& s);

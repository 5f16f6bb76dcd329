// The editor's program-wide state.
#include "base/state.h"

// The installer finds this field in the executable by its initial value and
// rewrites it there; it must stay a writable, initialised 128-byte array.
char font_dir[128] = "C:\\LANG\\TC\\NG\\QZX31\\";

editor_settings settings;

void state_reset() { settings = {}; }

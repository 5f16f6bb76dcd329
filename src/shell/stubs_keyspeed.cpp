// Placeholders until the real routines land.
#include "shell/dialogs.h"
void key_speed_dialog() {}
void draw_speed_knob(int16_t) {}

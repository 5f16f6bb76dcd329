// The shell's own dialogs and the interface files at start-up.
#pragma once

#include <cstdint>

void load_interface();    // returns only on success
uint16_t confirm_quit();  // 1 back to editing, 0 quit
void key_speed_dialog();
void draw_speed_knob(int16_t n);

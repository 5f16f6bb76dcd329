// Placeholders until the real routines land.
#include "shell/text.h"
// Gives the text, main screen and dialog routines bodies that draw nothing; the two with a result
// return a null path and zero.
void draw_text(const char*, int16_t, int16_t, int16_t, int16_t) {}
void draw_number3(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void draw_panel(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
const char* join_path(const char*, const char*) { return nullptr; }
#include "shell/main_screen.h"
void draw_main_screen() {}
void draw_edit_frame() {}
void show_file_name() {}
#include "shell/dialogs.h"
void load_interface() {}
uint16_t confirm_quit() { return {}; }

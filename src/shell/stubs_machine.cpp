// Placeholders until the real routines land.
#include "shell/keyboard.h"
// Gives the keyboard, reset and main program routines bodies that do nothing or return zero, next
// to the shared editor variables, which get real storage and starting values.
void keyboard_isr() {}
void install_keyboard() {}
void remove_keyboard() {}
uint16_t left_shift_up() { return {}; }
uint16_t read_key() { return {}; }
uint16_t peek_key() { return {}; }
void flush_keyboard() {}
void keyboard_reset() {}
#include "shell/state.h"
void editor_reset() {}
void state_reset() {}
#include "shell/program.h"
int qzx_main() { return {}; }
void suppress_break(int) {}
void main_loop() {}
void repeat_pause() {}
void beep(int16_t) {}
pc::polled_word key_down[128];
char font_dir[128] = "C:\\LANG\\TC\\NG\\QZX31\\";
uint8_t unsaved;
// The fields without an initializer start at 0, as globals do.
int16_t cell_w = 32, cell_h = 32, cursor_x, cursor_y, cur_color, table_col, table_row;
int16_t sheet_x, sheet_y, cursor_mark_color = 15, grid_color, key_delay = 30;
char file_name[13];

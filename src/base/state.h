// Program-wide state of the editor, with its initial values.
#pragma once

#include <cstdint>

extern char font_dir[128];
extern uint8_t unsaved;
extern int16_t cell_w, cell_h;
extern int16_t cursor_x, cursor_y;
extern int16_t cur_color;
extern int16_t table_col, table_row;
extern int16_t sheet_x, sheet_y;
extern int16_t cursor_mark_color, grid_color;
extern int16_t key_delay;
extern char file_name[13];

// The settings above back to their initial values; font_dir is kept.
void state_reset();

// The one writer of font_dir at run time: the DOS directory `dir`, given a
// closing backslash when it has none. -1 (font_dir unchanged) when it does
// not fit the field with its backslash and terminating zero.
int set_font_dir(const char* dir);

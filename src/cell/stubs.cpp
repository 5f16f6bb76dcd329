// Placeholders until the real routines land.
#include "cell/cell.h"
// Empty bodies that let callers link and run with no effect. shift_cell and flip_cell also have
// full definitions in shift_flip.cpp, so a program can link only one of the two.
void draw_cursor_mark() {}
void erase_cursor_mark() {}
void draw_table_mark() {}
void erase_table_mark() {}
void draw_table_mark_at(int16_t, int16_t) {}
void erase_table_mark_at(int16_t, int16_t) {}
void show_status() {}
void cursor_up() {}
void cursor_down() {}
void cursor_left() {}
void cursor_right() {}
void plot_cell() {}
void pick_color() {}
void toggle_grid() {}
void edit_size_dialog() {}
void show_cell_size() {}
void draw_row_box(int16_t) {}
void erase_row_box(int16_t) {}
void shift_cell() {}
void flip_cell() {}

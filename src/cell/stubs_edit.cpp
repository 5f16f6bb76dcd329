// Placeholders until the real routines land.
#include "cell/cell.h"
// Empty bodies for the marker, cursor, plotting and grid calls. They repeat definitions in
// stubs.cpp, so the two cannot be linked together.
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

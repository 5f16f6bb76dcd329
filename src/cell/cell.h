// The edit window and its cursor, edit size, shift and flip.
#pragma once

#include <cstdint>

// The edit window's frame and the preview's panel for the current cell size.
void draw_edit_frame();
void draw_cursor_mark();
void erase_cursor_mark();
void draw_table_mark();
void erase_table_mark();
void draw_table_mark_at(int16_t col, int16_t row);
void erase_table_mark_at(int16_t col, int16_t row);
void show_status();
void cursor_up();
void cursor_down();
void cursor_left();
void cursor_right();
void plot_cell();
void pick_color();
void show_colour_box(int16_t colour);
void toggle_grid();

void edit_size_dialog();
void show_cell_size();
void draw_row_box(int16_t n);
void erase_row_box(int16_t n);

void shift_cell();
void flip_cell();

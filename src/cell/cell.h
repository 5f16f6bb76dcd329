// The edit window and its cursor, edit size, shift and flip.
#pragma once

#include <cstdint>

// The edit window shows the cell magnified `zoom` times: a grid whose first
// lines are at (edit_x, edit_y), each square's 4 x 4 inside one pixel right
// of and below its lines. The preview shows the cell at its own size from
// (preview_x, preview_y). The frame reaches `frame_margin` beyond the grid.
constexpr int16_t zoom = 5, edit_x = 8, edit_y = 31, frame_margin = 8;
constexpr int16_t preview_x = 182, preview_y = 4;
// The grid line left of column `col`, above row `row`.
constexpr int16_t grid_x(int col) { return int16_t(edit_x + zoom * col); }
constexpr int16_t grid_y(int row) { return int16_t(edit_y + zoom * row); }
// The top-left pixel inside the square of column `col`, row `row`.
constexpr int16_t square_x(int col) { return int16_t(grid_x(col) + 1); }
constexpr int16_t square_y(int row) { return int16_t(grid_y(row) + 1); }
// The pixel read as that square's colour.
constexpr int16_t sample_x(int col) { return int16_t(grid_x(col) + 2); }
constexpr int16_t sample_y(int row) { return int16_t(grid_y(row) + 2); }

// The edit window's frame and the preview's panel for the current cell size.
void draw_edit_frame();
void draw_cursor_mark();
void erase_cursor_mark();
// The colour-table mark, at the current colour (table_col, table_row) or at
// the given place. It lives here, not beside choose_table_colour in colour/,
// because the cell's own tools (pick, edit size) move and redraw it too, and
// the cell level is below the colour level.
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

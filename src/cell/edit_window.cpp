// The edit window: the cell 5x magnified with its grid and cursor, the
// colour-table mark, the status panel, and the actions of the main loop that
// move, plot, pick and toggle the grid.
#include "cell/cell.h"
#include "graphics/graphics.h"
#include "base/keyboard.h"
#include "base/state.h"
#include "base/text.h"

namespace {

// Outline colours of the edit-window frame, outermost first.
constexpr int16_t frame_colours[7] = {22, 23, 24, 25, 24, 23, 21};

void cursor_outline(int16_t colour) {
  const int16_t x = int16_t(8 + 5 * cursor_x), y = int16_t(31 + 5 * cursor_y);
  draw_rect(x, y, int16_t(x + 5), int16_t(y + 5), colour, 0, op_copy);
}

void table_outline(int16_t col, int16_t row, int16_t colour) {
  const int16_t x = int16_t(184 + 8 * col), y = int16_t(66 + 8 * row);
  draw_rect(x, y, int16_t(x + 8), int16_t(y + 8), colour, 0, op_copy);
}

// Colour of the cell pixel under the cursor, read from its square.
int16_t colour_under_cursor() {
  select_draw_page(screen_page);
  return get_pixel(int16_t(10 + 5 * cursor_x), int16_t(33 + 5 * cursor_y));
}

void after_move() {
  draw_cursor_mark();
  show_status();
}

}  // namespace

void draw_edit_frame() {
  // The cleared areas are those of the largest cell, 32 by 32.
  draw_rect(0, 23, 176, 199, 0, 1, op_copy);
  const int16_t right = int16_t(5 * cell_w + 16), bottom = int16_t(5 * cell_h + 39);
  for (int16_t k = 0; k < 7; k++)
    draw_rect(k, int16_t(23 + k), int16_t(right - k), int16_t(bottom - k), frame_colours[k], 0,
              op_copy);
  draw_rect(178, 0, 218, 39, 0, 1, op_copy);
  draw_raised(178, 0, int16_t(cell_w + 186), int16_t(cell_h + 7));
  draw_sunken(180, 2, int16_t(cell_w + 184), int16_t(cell_h + 5), 0);
}

void draw_cursor_mark() { cursor_outline(cursor_mark_color); }
void erase_cursor_mark() { cursor_outline(grid_color); }
void draw_table_mark() { table_outline(table_col, table_row, 15); }
void erase_table_mark() { table_outline(table_col, table_row, 0); }
void draw_table_mark_at(int16_t col, int16_t row) { table_outline(col, row, 15); }
void erase_table_mark_at(int16_t col, int16_t row) { table_outline(col, row, 0); }

void show_status() {
  const int16_t under = colour_under_cursor();
  select_draw_page(scratch_page);
  draw_rect(242, 6, 265, 34, 23, 1, op_copy);
  draw_number3(cursor_x, 242, 6, scratch_page, op_transparent);
  draw_number3(cursor_y, 242, 16, scratch_page, op_transparent);
  draw_number3(under, 242, 27, scratch_page, op_transparent);
  copy_block_fast(242, 6, 265, 34, 242, 6, scratch_page, screen_page);
  select_draw_page(screen_page);
}

// The moves leave the key flag to the main loop, which clears it unless Left
// Shift is held.
void cursor_up() {
  erase_cursor_mark();
  if (--cursor_y < 0) cursor_y = int16_t(cell_h - 1);
  after_move();
}

void cursor_down() {
  erase_cursor_mark();
  if (++cursor_y >= cell_h) cursor_y = 0;
  after_move();
}

void cursor_left() {
  erase_cursor_mark();
  if (--cursor_x < 0) cursor_x = int16_t(cell_w - 1);
  after_move();
}

void cursor_right() {
  erase_cursor_mark();
  if (++cursor_x >= cell_w) cursor_x = 0;
  after_move();
}

void plot_cell() {
  select_draw_page(screen_page);
  const int16_t x = int16_t(9 + 5 * cursor_x), y = int16_t(32 + 5 * cursor_y);
  draw_rect(x, y, int16_t(x + 3), int16_t(y + 3), cur_color, 1, op_copy);
  put_pixel(int16_t(182 + cursor_x), int16_t(4 + cursor_y), cur_color, op_copy);
  show_status();
  unsaved = 1;
}

// The colour box: its swatch filled on the screen page, its number composed
// on the scratch page and copied over; the screen page is the draw page after.
void show_colour_box(int16_t colour) {
  select_draw_page(screen_page);
  draw_rect(276, 5, 314, 25, colour, 1, op_copy);
  select_draw_page(scratch_page);
  draw_rect(292, 30, 315, 37, 24, 1, op_copy);
  draw_number3(colour, 292, 30, scratch_page, op_transparent);
  copy_block_fast(292, 30, 315, 37, 292, 30, scratch_page, screen_page);
  select_draw_page(screen_page);
}

void pick_color() {
  erase_table_mark();
  cur_color = colour_under_cursor();
  table_row = int16_t(cur_color / 16);
  table_col = int16_t(cur_color % 16);
  show_colour_box(cur_color);
  draw_table_mark();
  show_status();
}

void toggle_grid() {
  if (cursor_mark_color == 15) {
    cursor_mark_color = 0;
    grid_color = 15;
  } else {
    cursor_mark_color = 15;
    grid_color = 0;
  }
  // Redraw the grid off screen and copy it back in one piece.
  const int16_t right = int16_t(8 + 5 * cell_w), bottom = int16_t(31 + 5 * cell_h);
  select_draw_page(scratch_page);
  copy_block_fast(8, 31, right, bottom, 8, 31, screen_page, scratch_page);
  for (int16_t i = 0; i <= cell_w; i++)
    draw_vline(int16_t(8 + 5 * i), 31, bottom, grid_color, op_copy);
  for (int16_t j = 0; j <= cell_h; j++)
    draw_hline(8, int16_t(31 + 5 * j), right, grid_color, op_copy);
  select_draw_page(screen_page);
  copy_block_fast(8, 31, right, bottom, 8, 31, scratch_page, screen_page);
  draw_cursor_mark();
  key_down[sc_b] = 0;
}

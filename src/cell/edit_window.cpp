// The edit window: the cell 5x magnified with its grid and cursor, the
// colour-table mark, the status panel, and the actions of the main loop that
// move, plot, pick and toggle the grid.
#include "base/keyboard.h"
#include "base/state.h"
#include "base/text.h"
#include "cell/cell.h"
#include "graphics/graphics.h"

namespace {

// Outline colours of the edit-window frame, outermost first.
constexpr int16_t frame_colours[7] = {ui_edge_shade, ui_field, ui_face,     ui_face_light,
                                      ui_face,       ui_field, ui_edge_deep};

void cursor_outline(int16_t colour) {
  const int16_t x = grid_x(cursor_x), y = grid_y(cursor_y);
  draw_rect(x, y, int16_t(x + 5), int16_t(y + 5), colour, outline, op_copy);
}

void table_outline(int16_t col, int16_t row, int16_t colour) {
  const int16_t x = int16_t(184 + 8 * col), y = int16_t(66 + 8 * row);
  draw_rect(x, y, int16_t(x + 8), int16_t(y + 8), colour, outline, op_copy);
}

// Colour of the cell pixel under the cursor, read from its square.
int16_t colour_under_cursor() {
  select_draw_page(screen_page);
  return get_pixel(sample_x(cursor_x), sample_y(cursor_y));
}

void after_move() {
  draw_cursor_mark();
  show_status();
}

}  // namespace

void draw_edit_frame() {
  // The cleared areas are those of the largest cell, 32 by 32.
  draw_rect(0, 23, 176, 199, ui_black, filled, op_copy);
  const int16_t right = int16_t(grid_x(cell_w) + frame_margin),
                bottom = int16_t(grid_y(cell_h) + frame_margin);
  for (int16_t k = 0; k < 7; k++)
    draw_rect(k, int16_t(23 + k), int16_t(right - k), int16_t(bottom - k), frame_colours[k],
              outline, op_copy);
  draw_rect(178, 0, 218, 39, ui_black, filled, op_copy);
  draw_raised(178, 0, int16_t(cell_w + 186), int16_t(cell_h + 7));
  draw_sunken(180, 2, int16_t(cell_w + 184), int16_t(cell_h + 5), ui_black);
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
  draw_rect(242, 6, 265, 34, ui_field, filled, op_copy);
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
  const int16_t x = square_x(cursor_x), y = square_y(cursor_y);
  draw_rect(x, y, int16_t(x + 3), int16_t(y + 3), cur_color, filled, op_copy);
  put_pixel(int16_t(preview_x + cursor_x), int16_t(preview_y + cursor_y), cur_color, op_copy);
  show_status();
  unsaved = 1;
}

// The colour box: its swatch filled on the screen page, its number composed
// on the scratch page and copied over; the screen page is the draw page after.
void show_colour_box(int16_t colour) {
  select_draw_page(screen_page);
  draw_rect(276, 5, 314, 25, colour, filled, op_copy);
  select_draw_page(scratch_page);
  draw_rect(292, 30, 315, 37, ui_face, filled, op_copy);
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
  const int16_t right = grid_x(cell_w), bottom = grid_y(cell_h);
  select_draw_page(scratch_page);
  copy_block_fast(edit_x, edit_y, right, bottom, edit_x, edit_y, screen_page, scratch_page);
  for (int16_t i = 0; i <= cell_w; i++) draw_vline(grid_x(i), edit_y, bottom, grid_color, op_copy);
  for (int16_t j = 0; j <= cell_h; j++) draw_hline(edit_x, grid_y(j), right, grid_color, op_copy);
  select_draw_page(screen_page);
  copy_block_fast(edit_x, edit_y, right, bottom, edit_x, edit_y, scratch_page, screen_page);
  draw_cursor_mark();
  key_used(sc_b);
}

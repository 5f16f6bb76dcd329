/*
 * Draws the window shared by the colour dialogs and runs the marker over the 16 by 16 colour
 * table. open_colour_window returns the saved block, which the caller keeps and hands to
 * close_colour_window; window_frame rebuilds the same frame from it each time. In between,
 * choose_table_colour reads swatches from the screen page through colour_at and refreshes
 * colour_panel after each move.
 */
#include "colour/window.h"

#include "base/dialog.h"
#include "base/keyboard.h"
#include "base/text.h"
#include "cell/cell.h"
#include "graphics/graphics.h"

table_pos clear_pos, convert_pos, tpset_pos;

// The window's frame over the edit window, composed on the scratch page.
static dialog_frame window_frame(uint16_t block) {
  return {19, 69, 158, 161, screen_page, scratch_page, block};
}

void colour_reset() {
  clear_pos = {0, 0};
  convert_pos = {0, 0};
  tpset_pos = {0, 0};
}

// Reads one pixel per swatch, 8 pixels apart, so (15, 15) is read at (306, 188). The screen page
// is still the draw page on return.
int16_t colour_at(int16_t col, int16_t row) {
  select_draw_page(screen_page);
  return get_pixel(int16_t(186 + 8 * col), int16_t(68 + 8 * row));
}

// The colour sample and bars go to whatever page the caller has selected, while the numbers are
// composed on the scratch page and copied over. The screen page is selected on return.
void colour_panel(int16_t colour, int16_t layout) {
  int16_t rgb[3];
  get_dac_color(colour, &rgb[0], &rgb[1], &rgb[2]);
  draw_rect(25, 90, 152, 108, colour, filled, op_copy);
  for (int i = 0; i < 3; i++) {
    int16_t y = int16_t(116 + 10 * i);
    draw_rect(52, y, 115, int16_t(y + 2), ui_black, filled, op_copy);
    // One pixel per level over the black track: level 0 ends at x 52 and level 63 at 115, the
    // track's full width.
    draw_rect(52, y, int16_t(52 + rgb[i]), int16_t(y + 2), ui_white, filled, op_copy);
  }
  select_draw_page(scratch_page);
  draw_rect(106, 147, 129, 154, ui_field, filled, op_copy);
  draw_number3(colour, 106, 147, scratch_page, op_transparent);
  copy_block_fast(106, 147, 129, 154, 106, 147, scratch_page, screen_page);
  int16_t x = layout == 0 ? 125 : 128;
  draw_rect(x, 114, int16_t(x + 23), 141, ui_face, filled, op_copy);
  for (int i = 0; i < 3; i++)
    draw_number3(rgb[i], x, int16_t(114 + 10 * i), scratch_page, op_transparent);
  copy_block_fast(x, 114, int16_t(x + 23), 141, x, 114, scratch_page, screen_page);
  select_draw_page(screen_page);
}

uint16_t open_colour_window(const char* title, int16_t title_x, bool rgb_layout) {
  // The block starts as 0; the value returned below is the one in the frame after open_dialog
  // succeeds.
  dialog_frame frame = window_frame(0);
  if (!open_dialog(&frame, outline)) return 0;
  draw_sunken(25, 73, 152, 85, ui_field);
  draw_text(title, title_x, 76, scratch_page, op_transparent);
  draw_sunken(23, 88, 154, 110, ui_black);
  static const char* const labels[3] = {"r:", "g:", "b:"};
  static const char* const rgb_labels[3] = {"r:]", "g:]", "b:]"};
  for (int i = 0; i < 3; i++) {
    int16_t y = int16_t(114 + 10 * i);
    if (rgb_layout)
      draw_text(rgb_labels[i], 25, y, scratch_page, op_transparent);
    else
      draw_text(labels[i], 30, y, scratch_page, op_transparent);
    draw_sunken(50, y, 117, int16_t(120 + 10 * i), ui_black);
    if (rgb_layout)
      draw_text("[000", 120, y, scratch_page, op_transparent);
    else
      draw_text("000", 125, y, scratch_page, op_transparent);
  }
  draw_sunken(25, 144, 152, 156, ui_field);
  draw_text("color : 000", 50, 147, scratch_page, op_transparent);
  if (rgb_layout) return frame.block;  // RGB change adds its panel first
  show_dialog(frame);
  return frame.block;
}

void show_colour_window(uint16_t block) { show_dialog(window_frame(block)); }

void close_colour_window(uint16_t block) { close_dialog(window_frame(block)); }

// Moves *pos in place even when the user then presses Esc, and leaves the marker drawn, so callers
// keep a copy of the entry position and erase the marker themselves.
int16_t choose_table_colour(table_pos* pos, int confirm_key, void (*extra)(table_pos* pos)) {
  static const int arrows[4] = {sc_up, sc_down, sc_left, sc_right};
  while (!key_down[sc_esc]) {
    for (int key : arrows) {
      if (!key_down[key]) continue;
      erase_table_mark_at(pos->col, pos->row);
      // Both axes wrap: up from row 0 goes to row 15, and right from column 15 to column 0.
      if (key == sc_up) pos->row = pos->row == 0 ? 15 : int16_t(pos->row - 1);
      if (key == sc_down) pos->row = pos->row == 15 ? 0 : int16_t(pos->row + 1);
      if (key == sc_left) pos->col = pos->col == 0 ? 15 : int16_t(pos->col - 1);
      if (key == sc_right) pos->col = pos->col == 15 ? 0 : int16_t(pos->col + 1);
      draw_table_mark_at(pos->col, pos->row);
      colour_panel(colour_at(pos->col, pos->row), 0);
      step_used(key);
    }
    if (key_down[sc_space] || key_down[sc_enter] || key_down[confirm_key]) return 1;
    if (extra) extra(pos);
    repeat_wait(15001);
  }
  return 0;
}

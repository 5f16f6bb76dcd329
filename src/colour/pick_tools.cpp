// The three colour tools that pick a colour with a marker of their own:
// clear colour (A), convert colour (F3) and transparent colour (F4).
#include "base/keyboard.h"
#include "base/state.h"
#include "cell/cell.h"
#include "colour/colour.h"
#include "colour/window.h"
#include "graphics/graphics.h"

namespace {

// Opens a tool's window with its own marker shown in place of the main one.
// Returns the saved block, or 0 with the marks put back as they were.
uint16_t open_tool(table_pos* pos, const char* title, int16_t title_x, int key) {
  erase_cursor_mark();
  erase_table_mark();
  draw_table_mark_at(pos->col, pos->row);
  uint16_t block = open_colour_window(title, title_x, false);
  if (block == 0) {
    erase_table_mark_at(pos->col, pos->row);
    draw_table_mark();
    draw_cursor_mark();
    return 0;
  }
  colour_panel(colour_at(pos->col, pos->row), 0);
  key_used(key);
  return block;
}

// Esc: the marker goes back to where it was and the window closes.
void cancel_tool(table_pos* pos, table_pos entry, uint16_t block) {
  erase_table_mark_at(pos->col, pos->row);
  *pos = entry;
  close_colour_window(block);
  draw_table_mark();
  draw_cursor_mark();
}

// Confirm: returns the colour picked, with the marker erased and the window
// closed.
int16_t accept_tool(table_pos* pos, uint16_t block) {
  erase_table_mark_at(pos->col, pos->row);
  close_colour_window(block);
  return colour_at(pos->col, pos->row);
}

void finish_tool(int key) {
  keys_used({sc_space, sc_enter, key});
  draw_table_mark();
  draw_cursor_mark();
}

}  // namespace

void clear_colour() {
  table_pos entry = clear_pos;
  uint16_t block = open_tool(&clear_pos, "[ clear color ]", 35, sc_a);
  if (block == 0) return;
  if (!choose_table_colour(&clear_pos, sc_a, nullptr)) return cancel_tool(&clear_pos, entry, block);
  int16_t c = accept_tool(&clear_pos, block);
  const int16_t right = grid_x(cell_w), bottom = grid_y(cell_h);
  const int16_t preview_right = int16_t(preview_x + cell_w - 1);
  const int16_t preview_bottom = int16_t(preview_y + cell_h);
  // Built on the scratch page so the edit window changes in one step.
  select_draw_page(scratch_page);
  draw_rect(edit_x, edit_y, right, bottom, c, filled, op_copy);
  draw_rect(preview_x, preview_y, preview_right, preview_bottom, c, filled, op_copy);
  copy_block(preview_x, preview_y, preview_right, preview_bottom, preview_x, preview_y,
             scratch_page, screen_page, op_copy);
  copy_block_fast(edit_x, edit_y, right, bottom, edit_x, edit_y, scratch_page, screen_page);
  select_draw_page(screen_page);
  // Redraw the grid in its present colours: toggle_grid swaps them back.
  cursor_mark_color = cursor_mark_color == 0 ? 15 : 0;
  toggle_grid();
  finish_tool(sc_a);
  unsaved = 1;
}

void convert_colour(int16_t from) {
  table_pos entry = convert_pos;
  uint16_t block = open_tool(&convert_pos, "[ convert color ]", 27, sc_f3);
  if (block == 0) return;
  if (!choose_table_colour(&convert_pos, sc_f3, nullptr))
    return cancel_tool(&convert_pos, entry, block);
  int16_t to = accept_tool(&convert_pos, block);
  for (int16_t x = 0; x < cell_w; x++) {
    for (int16_t y = 0; y < cell_h; y++) {
      const int16_t sx = square_x(x), sy = square_y(y);
      if (get_pixel(sx, sy) != from) continue;
      draw_rect(sx, sy, int16_t(sx + 3), int16_t(sy + 3), to, filled, op_copy);
      put_pixel(int16_t(preview_x + x), int16_t(preview_y + y), to, op_copy);
    }
  }
  finish_tool(sc_f3);
  unsaved = 1;
}

void set_transparent_colour() {
  table_pos entry = tpset_pos;
  uint16_t block = open_tool(&tpset_pos, "[ tpset color ]", 35, sc_f4);
  if (block == 0) return;
  if (!choose_table_colour(&tpset_pos, sc_f4, nullptr))
    return cancel_tool(&tpset_pos, entry, block);
  int16_t n = accept_tool(&tpset_pos, block);
  // The glyph backgrounds follow the transparent colour, so text keeps its
  // look; only the glyph rows of the font page are repainted.
  select_draw_page(font_page);
  for (int16_t x = 0; x < 320; x++)
    for (int16_t y = 0; y < 16; y++)
      if (get_pixel(x, y) == transparent_color) put_pixel(x, y, n, op_copy);
  select_draw_page(screen_page);
  transparent_color = uint8_t(n);
  finish_tool(sc_f4);
}

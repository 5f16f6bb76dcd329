// C: choose the current colour from the colour table; R inside opens the
// RGB change of the colour under the marker.
#include "base/keyboard.h"
#include "base/state.h"
#include "base/text.h"
#include "cell/cell.h"
#include "colour/colour.h"
#include "colour/window.h"
#include "graphics/graphics.h"

static void rgb_of_marker(table_pos* pos) {
  // The flag of R stays set until the key is released.
  if (key_down[sc_r]) rgb_change(colour_at(pos->col, pos->row));
}

void colour_change() {
  table_pos entry = {table_col, table_row};
  int16_t entry_colour = cur_color;
  erase_cursor_mark();
  uint16_t block = open_colour_window("[ color change ]", 31, false);
  if (block == 0) {
    draw_cursor_mark();
    return;
  }
  colour_panel(colour_at(table_col, table_row), 0);
  key_used(sc_c);

  table_pos pos = entry;
  int16_t confirmed = choose_table_colour(&pos, sc_c, rgb_of_marker);
  int16_t c = 0;
  if (confirmed) {
    c = colour_at(pos.col, pos.row);
    show_colour_box(c);
    keys_used({sc_space, sc_enter, sc_c});
  }
  erase_table_mark_at(pos.col, pos.row);
  if (confirmed) {
    cur_color = c;
    table_col = pos.col;
    table_row = pos.row;
  } else {
    cur_color = entry_colour;
    table_col = entry.col;
    table_row = entry.row;
  }
  close_colour_window(block);
  draw_table_mark();
  draw_cursor_mark();
}

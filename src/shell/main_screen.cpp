// The main screen on the screen page: edit window and preview frames, status
// panel, colour box, file-name bar and colour table.
#include "shell/main_screen.h"

#include "base/state.h"
#include "base/text.h"
#include "cell/cell.h"
#include "graphics/graphics.h"

namespace {

void draw_swatches() {
  for (int16_t r = 0; r < 16; r++) {
    for (int16_t c = 0; c < 16; c++) {
      const int16_t x = int16_t(185 + 8 * c), y = int16_t(67 + 8 * r);
      draw_rect(x, y, int16_t(x + 6), int16_t(y + 6), int16_t(16 * r + c), filled, op_copy);
    }
  }
}

}  // namespace

void draw_main_screen() {
  fill_page(sheet_page, 0);
  set_pages(sheet_page, screen_page);
  clear_page(0);
  draw_edit_frame();

  draw_raised(178, 41, 319, 50);   // file-name bar
  draw_raised(178, 52, 319, 199);  // colour table
  draw_sunken(185, 54, 312, 62, ui_field);
  draw_sunken(182, 64, 315, 196, ui_black);
  draw_swatches();
  draw_text("file name:", 180, 43, screen_page, op_transparent);
  draw_text("[ COLOR TABLE ]", 195, 55, screen_page, op_transparent);

  draw_raised(220, 0, 270, 39);  // status panel
  draw_sunken(223, 3, 267, 36, ui_field);
  draw_text("x:000", 226, 6, screen_page, op_transparent);
  draw_text("y:000", 226, 16, screen_page, op_transparent);
  draw_text("c:000", 226, 27, screen_page, op_transparent);
  draw_raised(272, 0, 319, 39);  // colour box
  draw_sunken(275, 3, 316, 27, ui_black);
  draw_text("C:000", 276, 30, screen_page, op_transparent);
  draw_raised(0, 0, 176, 21);  // edit-window title bar
  draw_sunken(10, 2, 166, 19, ui_field);
  draw_text("[ EDIT WINDOW ]", 35, 4, screen_page, op_transparent);
  draw_text("size :        ^", 33, 12, screen_page, op_transparent);
  draw_number3(cell_w, 81, 12, screen_page, op_transparent);
  draw_number3(cell_h, 121, 12, screen_page, op_transparent);

  draw_cursor_mark();
  draw_table_mark();
  show_file_name();
  set_pages(screen_page, screen_page);
}

void show_file_name() {
  draw_rect(254, 43, 318, 49, ui_face, filled, op_copy);
  // While unsaved, the name is XORed onto the face so that it changes colour.
  draw_text(file_name, 254, 43, screen_page, unsaved == 1 ? op_xor : op_transparent);
}

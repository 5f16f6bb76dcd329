// K: the key speed dialog, a slider that sets key_delay, the pause between
// repeated passes while Left Shift is held.
#include "base/dialog.h"
#include "base/keyboard.h"
#include "base/state.h"
#include "base/text.h"
#include "cell/cell.h"
#include "graphics/graphics.h"
#include "shell/dialogs.h"

void draw_speed_knob(int16_t n) {
  select_draw_page(scratch_page);
  draw_rect(127, 94, 193, 98, ui_black, filled, op_copy);
  draw_raised(int16_t(n + 127), 94, int16_t(n + 130), 98);
  copy_block_fast(127, 94, 193, 98, 127, 94, scratch_page, screen_page);
  select_draw_page(screen_page);
}

void key_speed_dialog() {
  int16_t n = key_delay;
  erase_cursor_mark();
  erase_table_mark();
  dialog_frame frame{69, 69, 251, 106, screen_page, scratch_page, 0};
  if (!open_dialog(&frame, outline)) return;  // marks stay erased; K is tried again while held
  draw_sunken(77, 73, 243, 87, ui_field);
  draw_text("[ key speed control ]", 85, 77, scratch_page, op_transparent);
  draw_text("fast:]                  [:slow", 77, 93, scratch_page, op_transparent);
  draw_sunken(125, 92, 195, 100, ui_black);
  show_dialog(frame);
  draw_speed_knob(n);

  while (!key_down[sc_esc]) {
    if (key_down[sc_left] && n > 0) {
      draw_speed_knob(--n);
      step_used(sc_left);
    }
    if (key_down[sc_right] && n < 63) {
      draw_speed_knob(++n);
      step_used(sc_right);
    }
    if (key_down[sc_enter] || key_down[sc_space]) {
      key_delay = n;
      keys_used({sc_enter, sc_space});
      break;
    }
    repeat_wait(3001);
  }
  close_dialog(frame);
  draw_cursor_mark();
  draw_table_mark();
  key_used(sc_k);
}

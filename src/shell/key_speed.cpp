// K: the key speed dialog, a slider that sets key_delay, the pause between
// repeated passes while Left Shift is held.
#include "cell/cell.h"
#include "graphics/graphics.h"
#include "platform/pc.h"
#include "shell/dialogs.h"
#include "base/keyboard.h"
#include "base/state.h"
#include "base/text.h"

void draw_speed_knob(int16_t n) {
  select_draw_page(scratch_page);
  draw_rect(127, 94, 193, 98, 0, 1, op_copy);
  draw_raised(int16_t(n + 127), 94, int16_t(n + 130), 98);
  copy_block_fast(127, 94, 193, 98, 127, 94, scratch_page, screen_page);
  select_draw_page(screen_page);
}

void key_speed_dialog() {
  int16_t n = key_delay;
  erase_cursor_mark();
  erase_table_mark();
  uint16_t block = save_block(69, 69, 251, 107, screen_page);
  if (block == 0) return;  // marks stay erased; K is tried again while held
  select_draw_page(scratch_page);
  draw_rect(69, 69, 251, 106, 0, 0, op_copy);
  draw_raised(70, 70, 250, 105);
  draw_sunken(77, 73, 243, 87, 23);
  draw_text("[ key speed control ]", 85, 77, scratch_page, op_transparent);
  draw_text("fast:]                  [:slow", 77, 93, scratch_page, op_transparent);
  draw_sunken(125, 92, 195, 100, 0);
  copy_block_fast(69, 69, 251, 106, 69, 69, scratch_page, screen_page);
  select_draw_page(screen_page);
  draw_speed_knob(n);

  while (!key_down[sc_esc]) {
    if (key_down[sc_left] && n > 0) {
      draw_speed_knob(--n);
      if (left_shift_up()) key_down[sc_left] = 0;
    }
    if (key_down[sc_right] && n < 63) {
      draw_speed_knob(++n);
      if (left_shift_up()) key_down[sc_right] = 0;
    }
    if (key_down[sc_enter] || key_down[sc_space]) {
      key_delay = n;
      key_down[sc_enter] = 0;
      key_down[sc_space] = 0;
      break;
    }
    if (!left_shift_up()) pc::delay_loop(3001);
  }
  restore_block(69, 69, block, scratch_page, op_copy);
  free_block(block);
  copy_block_fast(69, 69, 251, 106, 69, 69, scratch_page, screen_page);
  draw_cursor_mark();
  draw_table_mark();
  key_down[sc_k] = 0;
}

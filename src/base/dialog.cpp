// The dialog frame and the two-button choice.
#include "base/dialog.h"

#include "base/keyboard.h"
#include "base/text.h"
#include "graphics/graphics.h"

bool open_dialog(dialog_frame* f, int16_t outline_fill) {
  // The block is taken from the shown page before the dialog covers it; close_dialog depends on
  // it.
  f->block = save_block(f->x1, f->y1, f->x2, int16_t(f->y2 + 1), f->shown);
  if (f->block == 0) return false;
  select_draw_page(f->compose);
  draw_rect(f->x1, f->y1, f->x2, f->y2, ui_black, outline_fill, op_copy);
  draw_raised(int16_t(f->x1 + 1), int16_t(f->y1 + 1), int16_t(f->x2 - 1), int16_t(f->y2 - 1));
  return true;
}

void show_dialog(const dialog_frame& f) {
  select_draw_page(f.shown);
  copy_block_fast(f.x1, f.y1, f.x2, f.y2, f.x1, f.y1, f.compose, f.shown);
}

void close_dialog(const dialog_frame& f) {
  // Rebuilding on the compose page first lets the shown page change in one copy. The frame is
  // const, so its block keeps the freed value and must not be closed twice.
  restore_block(f.x1, f.y1, f.block, f.compose, op_copy);
  free_block(f.block);
  copy_block_fast(f.x1, f.y1, f.x2, f.y2, f.x1, f.y1, f.compose, f.shown);
}

void draw_choice_button(const choice_buttons& b, int16_t which, bool raised) {
  draw_button(b.x1[which], b.y1, b.x2[which], b.y2, b.text_x[which], b.text_y, b.label[which],
              raised);
}

void draw_choice(const choice_buttons& b, int16_t chosen) {
  draw_choice_button(b, 0, chosen == 0);
  draw_choice_button(b, 1, chosen == 1);
}

// Checking the current choice keeps a held key from redrawing on every pass. With both keys down,
// Right is tested last, so the pass ends on button 1.
void choice_keys(const choice_buttons& b, int16_t* chosen) {
  if (key_down[sc_left] && *chosen == 1) {
    *chosen = 0;
    draw_choice(b, *chosen);
  }
  if (key_down[sc_right] && *chosen == 0) {
    *chosen = 1;
    draw_choice(b, *chosen);
  }
}

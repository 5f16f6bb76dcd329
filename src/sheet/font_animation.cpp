// Font animation: a panel over the sheet page shows the marked rectangles
// one after another in slot order, taken from a copy of the sheet on the
// scratch page, with the slot number and a speed slider.
#include "base/dialog.h"
#include "base/keyboard.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "graphics/graphics.h"
#include "sheet/sheet.h"

int16_t anim_ticks = 10;

namespace {

void draw_knob() { draw_raised(int16_t(143 + anim_ticks), 126, int16_t(147 + anim_ticks), 130); }

// Clears the track's inside and draws the knob at anim_ticks, on the sheet
// page (the draw page).
void redraw_knob() {
  draw_rect(143, 126, 177, 130, ui_black, filled, op_copy);
  draw_knob();
}

// The panel's layout inside its frame, on the font page.
void compose_panel(int16_t a, int16_t b) {
  draw_sunken(87, 67, 232, 77, ui_field);
  draw_text("[font animation]", 99, 69, font_page, op_transparent);
  draw_text("fast:]          [:slow", 93, 125, font_page, op_transparent);
  draw_text("font", 96, 85, font_page, op_transparent);
  draw_sunken(141, 124, 179, 132, ui_black);
  draw_sunken(int16_t(a - 5), int16_t(b - 5), int16_t(a + cell_w + 4), int16_t(b + cell_h + 4),
              ui_black);
  draw_knob();
}

bool slot_empty(int16_t i) { return mark_x[i] == -1 && mark_y[i] == -1; }

// Shows the next used slot from `i` on and returns the slot to look at next.
// A search that runs past slot 9 starts again at 0; if slot 0 is empty that
// step draws nothing.
int16_t next_frame(int16_t i, int16_t a, int16_t b) {
  while (i <= 9 && slot_empty(i)) i++;
  if (i > 9) i = 0;
  if (slot_empty(i)) return i;
  select_draw_page(font_page);
  draw_rect(104, 95, 128, 102, ui_face, filled, op_copy);
  draw_number3(i, 104, 95, font_page, op_transparent);
  select_draw_page(sheet_page);
  copy_block_fast(104, 95, 128, 102, 104, 95, font_page, sheet_page);
  copy_block_fast(mark_x[i], mark_y[i], int16_t(mark_x[i] + cell_w - 1),
                  int16_t(mark_y[i] + cell_h - 1), a, b, scratch_page, sheet_page);
  return int16_t(i + 1);
}

}  // namespace

void font_animation() {
  const int16_t a = int16_t((320 - cell_w) / 2), b = int16_t((200 - cell_h) / 2);
  toggle_mark_overlays();
  copy_page(sheet_page, scratch_page);
  // The panel over the sheet page, composed on the font page.
  dialog_frame frame{81, 64, 238, 136, sheet_page, font_page, 0};
  if (!open_dialog(&frame, outline)) {
    toggle_mark_overlays();
    return;
  }
  compose_panel(a, b);
  show_dialog(frame);
  set_tick_byte(30);  // the first frame at once
  int16_t i = 0;

  while (!key_down[sc_esc]) {
    if (key_down[sc_left]) {
      if (anim_ticks > 0) {
        anim_ticks--;
        redraw_knob();
      }
      step_used(sc_left);
    }
    if (key_down[sc_right]) {
      if (anim_ticks < 30) {
        anim_ticks++;
        redraw_knob();
      }
      step_used(sc_right);
    }
    if (tick_byte() >= anim_ticks) {
      i = next_frame(i, a, b);
      set_tick_byte(0);
    }
    pass_wait(10001);
  }

  close_dialog(frame);
  toggle_mark_overlays();
  keys_used({sc_esc, sc_enter});
}

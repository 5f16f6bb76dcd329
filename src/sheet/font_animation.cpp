// Font animation: a panel over the sheet page shows the marked rectangles
// one after another in slot order, taken from a copy of the sheet on the
// scratch page, with the slot number and a speed slider.
#include "graphics/graphics.h"
#include "platform/pc.h"
#include "sheet/sheet.h"
#include "base/keyboard.h"
#include "base/state.h"
#include "base/text.h"

int16_t anim_ticks = 10;

namespace {

// The panel's area on the sheet page, composed on the font page.
constexpr int16_t panel_x1 = 81, panel_y1 = 64, panel_x2 = 238, panel_y2 = 136;

void draw_knob() { draw_raised(int16_t(143 + anim_ticks), 126, int16_t(147 + anim_ticks), 130); }

// Clears the track's inside and draws the knob at anim_ticks, on the sheet
// page (the draw page).
void redraw_knob() {
  draw_rect(143, 126, 177, 130, 0, 1, op_copy);
  draw_knob();
}

void compose_panel(int16_t a, int16_t b) {
  select_draw_page(font_page);
  draw_rect(panel_x1, panel_y1, panel_x2, panel_y2, 0, 0, op_copy);
  draw_raised(82, 65, 237, 135);
  draw_sunken(87, 67, 232, 77, 23);
  draw_text("[font animation]", 99, 69, font_page, op_transparent);
  draw_text("fast:]          [:slow", 93, 125, font_page, op_transparent);
  draw_text("font", 96, 85, font_page, op_transparent);
  draw_sunken(141, 124, 179, 132, 0);
  draw_sunken(int16_t(a - 5), int16_t(b - 5), int16_t(a + cell_w + 4), int16_t(b + cell_h + 4), 0);
  draw_knob();
  select_draw_page(sheet_page);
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
  draw_rect(104, 95, 128, 102, 24, 1, op_copy);
  draw_number3(i, 104, 95, font_page, op_transparent);
  select_draw_page(sheet_page);
  copy_block_fast(104, 95, 128, 102, 104, 95, font_page, sheet_page);
  copy_block_fast(mark_x[i], mark_y[i], int16_t(mark_x[i] + cell_w - 1),
                  int16_t(mark_y[i] + cell_h - 1), a, b, scratch_page, sheet_page);
  return int16_t(i + 1);
}

uint8_t tick_byte() { return pc::peekb(0x40, 0x6C); }
void set_tick_byte(uint8_t v) { pc::pokeb(0x40, 0x6C, v); }

}  // namespace

void font_animation() {
  const int16_t a = int16_t((320 - cell_w) / 2), b = int16_t((200 - cell_h) / 2);
  toggle_mark_overlays();
  copy_page(sheet_page, scratch_page);
  // save_block's second row is the first one below the area.
  const uint16_t saved =
      save_block(panel_x1, panel_y1, panel_x2, int16_t(panel_y2 + 1), sheet_page);
  if (saved == 0) {
    toggle_mark_overlays();
    return;
  }
  compose_panel(a, b);
  copy_block_fast(panel_x1, panel_y1, panel_x2, panel_y2, panel_x1, panel_y1, font_page,
                  sheet_page);
  set_tick_byte(30);  // the first frame at once
  int16_t i = 0;

  while (!key_down[sc_esc]) {
    if (key_down[sc_left]) {
      if (anim_ticks > 0) {
        anim_ticks--;
        redraw_knob();
      }
      if (left_shift_up() == 1) key_down[sc_left] = 0;
    }
    if (key_down[sc_right]) {
      if (anim_ticks < 30) {
        anim_ticks++;
        redraw_knob();
      }
      if (left_shift_up() == 1) key_down[sc_right] = 0;
    }
    if (tick_byte() >= anim_ticks) {
      i = next_frame(i, a, b);
      set_tick_byte(0);
    }
    if (left_shift_up() == 1) pc::delay_loop(10001);
  }

  restore_block(panel_x1, panel_y1, saved, font_page, op_copy);
  copy_block_fast(panel_x1, panel_y1, panel_x2, panel_y2, panel_x1, panel_y1, font_page,
                  sheet_page);
  free_block(saved);
  toggle_mark_overlays();
  key_down[sc_esc] = 0;
  key_down[sc_enter] = 0;
}

// The sheet editor: the cell, staged on the font page as the stamp, travels
// over the sheet page as a blinking XOR image inside a XOR frame and is
// stamped there with a raster op; C picks up a new stamp, U undoes
// everything since entry, E takes the region back into the cell.
#include "base/keyboard.h"
#include "base/rest.h"
#include "base/state.h"
#include "base/timer.h"
#include "base/tone.h"
#include "cell/cell.h"
#include "files/files.h"
#include "graphics/graphics.h"
#include "sheet/sheet.h"

int16_t blink_ticks = 10;
uint8_t palette_memory[768] = {};

namespace {

// State of one call of the sheet editor.
struct sheet_call {
  uint8_t entry_palette[768];
  bool image_shown;  // the blink phase: stamp image XOR-ed in at the cursor
};
sheet_call call;

// The stamp lives on the font page with its top-left pixel here.
constexpr int16_t stamp_x = 0, stamp_y = 150;

void xor_stamp_image() {
  copy_block(stamp_x, stamp_y, int16_t(stamp_x + cell_w - 1), int16_t(stamp_y + cell_h), sheet_x,
             sheet_y, font_page, sheet_page, op_xor);
}

// Cursor off and cursor on are the same operation.
void toggle_cursor() {
  if (call.image_shown) xor_stamp_image();
  draw_rect(sheet_x, sheet_y, int16_t(sheet_x + cell_w - 1), int16_t(sheet_y + cell_h - 1), 15,
            outline, op_xor);
}

void toggle_overlays() {
  toggle_cursor();
  toggle_mark_overlays();
}

bool marks_allowed() { return cell_w != 4 && cell_h != 4; }

void move_up() {
  toggle_cursor();
  sheet_y = int16_t(sheet_y - 4);
  if (sheet_y < 0) sheet_y = int16_t(200 - cell_h);
  toggle_cursor();
}

void move_down() {
  toggle_cursor();
  sheet_y = int16_t(sheet_y + 4);
  if (sheet_y + cell_h - 1 > 199) sheet_y = 0;
  toggle_cursor();
}

void move_left() {
  toggle_cursor();
  sheet_x = int16_t(sheet_x - 4);
  if (sheet_x < 0) sheet_x = int16_t(320 - cell_w);
  toggle_cursor();
}

void move_right() {
  toggle_cursor();
  sheet_x = int16_t(sheet_x + 4);
  if (sheet_x + cell_w - 1 > 319) sheet_x = 0;
  toggle_cursor();
}

// The mark overlays are taken off around the copy as well as the cursor: a
// slot digit of an 8-pixel mark reaches past its rectangle, and a stamp
// written over it would otherwise get the digit XOR-ed in when the marks go.
void stamp(int16_t rop) {
  if (mark_overlaps()) {
    beep(1000);
  } else {
    toggle_cursor();
    toggle_mark_overlays();
    copy_block(stamp_x, stamp_y, int16_t(stamp_x + cell_w - 1), int16_t(stamp_y + cell_h), sheet_x,
               sheet_y, font_page, sheet_page, rop);
    toggle_mark_overlays();
    toggle_cursor();
  }
  unsaved = 1;
}

void pick_up_stamp() {
  toggle_cursor();
  toggle_mark_overlays();
  copy_block(sheet_x, sheet_y, int16_t(sheet_x + cell_w - 1), int16_t(sheet_y + cell_h), stamp_x,
             stamp_y, sheet_page, font_page, op_copy);
  toggle_mark_overlays();
  toggle_cursor();
}

// The scratch page holds the sheet without overlays as it was on entry (or
// when font animation last opened).
void undo() {
  copy_page(scratch_page, sheet_page);
  load_palette(call.entry_palette);
  toggle_cursor();
  toggle_mark_overlays();
}

// After a file was read or written (or failed to be) the marks no longer
// stand for anything on the sheet: the list is emptied, nothing redrawn.
void with_dialog(int16_t (*dialog)()) {
  toggle_cursor();
  toggle_mark_overlays();
  if (dialog() != dialog_closed) empty_mark_list();
  toggle_cursor();
  toggle_mark_overlays();
}

// E: the region under the cursor becomes the cell, in the preview and in the
// edit window's magnified squares; grid and edit cursor stay as they are.
void take_cell() {
  toggle_cursor();
  clear_marks();
  copy_block(sheet_x, sheet_y, int16_t(sheet_x + cell_w - 1), int16_t(sheet_y + cell_h), preview_x,
             preview_y, sheet_page, screen_page, op_copy);
  for (int16_t x = 0; x < cell_w; x++) {
    for (int16_t y = 0; y < cell_h; y++) {
      select_draw_page(sheet_page);
      const int16_t c = get_pixel(int16_t(sheet_x + x), int16_t(sheet_y + y));
      select_draw_page(screen_page);
      draw_rect(square_x(x), square_y(y), int16_t(square_x(x) + 3), int16_t(square_y(y) + 3), c,
                filled, op_copy);
    }
  }
  set_pages(screen_page, screen_page);
}

void enter() {
  copy_page(sheet_page, scratch_page);
  read_palette(call.entry_palette);
  set_pages(sheet_page, sheet_page);
  if (sheet_x + cell_w - 1 > 319) sheet_x = int16_t(320 - cell_w);
  if (sheet_y + cell_h - 1 > 199) sheet_y = int16_t(200 - cell_h);
  copy_block(preview_x, preview_y, int16_t(preview_x + cell_w - 1), int16_t(preview_y + cell_h),
             stamp_x, stamp_y, screen_page, font_page, op_copy);
  call.image_shown = true;
  toggle_cursor();
  set_tick_byte(0);
}

void leave() {
  toggle_cursor();
  clear_marks();
  fill_page(scratch_page, 0);
  set_pages(screen_page, screen_page);
}

// The mark keys and V act only while neither cell dimension is 4.
void mark_key(int sc, int16_t frequency, void (*action)()) {
  if (!key_down[sc] || !marks_allowed()) return;
  toggle_cursor();
  if (frequency) beep(frequency);
  action();
  toggle_cursor();
  key_used(sc);
}

void blink() {
  if (tick_byte() < blink_ticks) return;
  xor_stamp_image();
  set_tick_byte(0);
  call.image_shown = !call.image_shown;
}

}  // namespace

void sheet_editor() {
  enter();
  while (!key_down[sc_esc]) {
    on_step(sc_up, move_up);
    on_step(sc_down, move_down);
    on_step(sc_left, move_left);
    on_step(sc_right, move_right);
    if (key_down[sc_space] || key_down[sc_enter]) {
      stamp(op_copy);
      // Held without Left Shift, Space and Enter stamp on every pass.
      if (left_shift_up() == 0) {
        keys_used({sc_space, sc_enter});
      }
    }
    if (key_down[sc_t]) stamp(op_transparent);
    on_press(sc_o, [] { stamp(op_or); });
    on_press(sc_x, [] { stamp(op_xor); });
    on_press(sc_a, [] { stamp(op_and); });
    on_press(sc_c, [] {
      pick_up_stamp();
      beep(2000);
    });
    on_press(sc_u, [] {
      undo();
      beep(2000);
      unsaved = 1;
    });
    if (key_down[sc_e]) {
      take_cell();
      return;
    }
    if (key_down[sc_s]) with_dialog(save_dialog);
    if (key_down[sc_l]) with_dialog(load_dialog);
    on_press(sc_1, [] {
      read_palette(palette_memory);
      beep(2000);
    });
    on_press(sc_2, [] {
      load_palette(palette_memory);
      beep(3000);
    });
    mark_key(sc_m, 2000, toggle_mark);
    mark_key(sc_n, 3000, remove_last_mark);
    mark_key(sc_v, 0, font_animation);
    if (key_down[sc_minus] && blink_ticks > 0) {
      beep(3000);
      blink_ticks--;
      key_used(sc_minus);
    }
    if (key_down[sc_equals] && blink_ticks < 50) {
      beep(2000);
      blink_ticks++;
      key_used(sc_equals);
    }
    if (key_down[sc_b] && marks_allowed()) {
      clear_marks();
      beep(4000);
      key_used(sc_b);
    }
    blink();
    // The copy holds the sheet as it is without the cursor and the marks.
    if (copy_wanted) take_copy(rest_sheet, toggle_overlays);
    rest_pause(rest_sheet, toggle_overlays, [] { pass_wait(20001); });
  }
  leave();
}

void sheet_reset() {
  blink_ticks = 10;
  anim_ticks = 10;
  for (uint8_t& b : palette_memory) b = 0;
  call = {};
  empty_mark_list();
}

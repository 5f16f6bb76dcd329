// The sheet editor: the cell, staged on the font page as the stamp, travels
// over the sheet page as a blinking XOR image inside a XOR frame and is
// stamped there with a raster op; C picks up a new stamp, U undoes
// everything since entry, E takes the region back into the cell.
#include "files/files.h"
#include "graphics/graphics.h"
#include "platform/pc.h"
#include "sheet/sheet.h"
#include "base/keyboard.h"
#include "base/state.h"
#include "base/tone.h"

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

// The BIOS tick count's low byte, advanced by the timer interrupt.
uint8_t tick_byte() { return pc::peekb(0x40, 0x6C); }
void set_tick_byte(uint8_t v) { pc::pokeb(0x40, 0x6C, v); }

void xor_stamp_image() {
  copy_block(stamp_x, stamp_y, int16_t(stamp_x + cell_w - 1), int16_t(stamp_y + cell_h), sheet_x,
             sheet_y, font_page, sheet_page, op_xor);
}

// Cursor off and cursor on are the same operation.
void toggle_cursor() {
  if (call.image_shown) xor_stamp_image();
  draw_rect(sheet_x, sheet_y, int16_t(sheet_x + cell_w - 1), int16_t(sheet_y + cell_h - 1), 15, 0,
            op_xor);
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
  copy_block(sheet_x, sheet_y, int16_t(sheet_x + cell_w - 1), int16_t(sheet_y + cell_h), 182, 4,
             sheet_page, screen_page, op_copy);
  for (int16_t x = 0; x < cell_w; x++) {
    for (int16_t y = 0; y < cell_h; y++) {
      select_draw_page(sheet_page);
      const int16_t c = get_pixel(int16_t(sheet_x + x), int16_t(sheet_y + y));
      select_draw_page(screen_page);
      draw_rect(int16_t(9 + 5 * x), int16_t(32 + 5 * y), int16_t(12 + 5 * x), int16_t(35 + 5 * y),
                c, 1, op_copy);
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
  copy_block(182, 4, int16_t(182 + cell_w - 1), int16_t(4 + cell_h), stamp_x, stamp_y, screen_page,
             font_page, op_copy);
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
  key_down[sc] = 0;
}

void blink() {
  if (tick_byte() < blink_ticks) return;
  xor_stamp_image();
  set_tick_byte(0);
  call.image_shown = !call.image_shown;
}

// One step of a moving key; the flag is cleared unless Left Shift is held.
void arrow(int sc, void (*move)()) {
  if (!key_down[sc]) return;
  move();
  if (left_shift_up() == 1) key_down[sc] = 0;
}

// A key that acts once per press: its flag is cleared after the action.
void once(int sc, void (*action)()) {
  if (!key_down[sc]) return;
  action();
  key_down[sc] = 0;
}

}  // namespace

void sheet_editor() {
  enter();
  while (!key_down[sc_esc]) {
    arrow(sc_up, move_up);
    arrow(sc_down, move_down);
    arrow(sc_left, move_left);
    arrow(sc_right, move_right);
    if (key_down[sc_space] || key_down[sc_enter]) {
      stamp(op_copy);
      // Held without Left Shift, Space and Enter stamp on every pass.
      if (left_shift_up() == 0) {
        key_down[sc_space] = 0;
        key_down[sc_enter] = 0;
      }
    }
    if (key_down[sc_t]) stamp(op_transparent);
    once(sc_o, [] { stamp(op_or); });
    once(sc_x, [] { stamp(op_xor); });
    once(sc_a, [] { stamp(op_and); });
    once(sc_c, [] {
      pick_up_stamp();
      beep(2000);
    });
    once(sc_u, [] {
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
    once(sc_1, [] {
      read_palette(palette_memory);
      beep(2000);
    });
    once(sc_2, [] {
      load_palette(palette_memory);
      beep(3000);
    });
    mark_key(sc_m, 2000, toggle_mark);
    mark_key(sc_n, 3000, remove_last_mark);
    mark_key(sc_v, 0, font_animation);
    if (key_down[sc_minus] && blink_ticks > 0) {
      beep(3000);
      blink_ticks--;
      key_down[sc_minus] = 0;
    }
    if (key_down[sc_equals] && blink_ticks < 50) {
      beep(2000);
      blink_ticks++;
      key_down[sc_equals] = 0;
    }
    if (key_down[sc_b] && marks_allowed()) {
      clear_marks();
      beep(4000);
      key_down[sc_b] = 0;
    }
    blink();
    if (left_shift_up() == 1) pc::delay_loop(20001);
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

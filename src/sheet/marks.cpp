// The mark list: up to ten cell-sized places on the sheet page, each shown as
// a white XOR outline with its slot digit. Marks protect their rectangles
// from stamping and are the frames of font animation.
#include "base/state.h"
#include "base/text.h"
#include "graphics/graphics.h"
#include "sheet/sheet.h"

// Entry 10 stays -1: it ends font animation's search past slot 9.
int16_t mark_x[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int16_t mark_y[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int16_t mark_count = 0;

namespace {

bool slot_used(int16_t i) { return mark_x[i] != -1 && mark_y[i] != -1; }

// Drawn with XOR on the sheet page (the draw page), so drawing it again
// removes it.
void mark_overlay(int16_t i) {
  const char digit[2] = {char('0' + i), 0};
  draw_text(digit, int16_t(mark_x[i] + 2), int16_t(mark_y[i] + 2), sheet_page, op_xor);
  draw_rect(mark_x[i], mark_y[i], int16_t(mark_x[i] + cell_w - 1), int16_t(mark_y[i] + cell_h - 1),
            ui_white, outline, op_xor);
}

void free_slot(int16_t i) {
  mark_x[i] = -1;
  mark_y[i] = -1;
}

// Whether [a, a + size - 1] and [b, b + size - 1] share a value.
bool spans_meet(int16_t mark, int16_t cursor, int16_t size) {
  const int16_t last = int16_t(mark + size - 1);
  return (mark <= cursor && cursor <= last) ||
         (mark <= cursor + size - 1 && cursor + size - 1 <= last);
}

}  // namespace

uint16_t mark_overlaps() {
  for (int16_t i = 0; i <= 9; i++) {
    if (mark_x[i] == -1 || mark_y[i] == -1) continue;
    if (spans_meet(mark_x[i], sheet_x, cell_w) && spans_meet(mark_y[i], sheet_y, cell_h)) return 1;
  }
  return 0;
}

void toggle_mark_overlays() {
  for (int16_t i = 0; i <= 9; i++)
    if (slot_used(i)) mark_overlay(i);
}

void toggle_mark() {
  for (int16_t i = 0; i <= 9; i++) {
    if (mark_x[i] == sheet_x && mark_y[i] == sheet_y) {
      // The slot stays free until mark_count comes back to it.
      mark_overlay(i);
      free_slot(i);
      return;
    }
  }
  if (mark_count <= 9) {
    mark_x[mark_count] = sheet_x;
    mark_y[mark_count] = sheet_y;
    mark_overlay(mark_count);
    mark_count++;
  }
}

void remove_last_mark() {
  if (--mark_count < 0) mark_count = 0;
  while (!slot_used(mark_count) && mark_count > 0) mark_count--;
  if (slot_used(mark_count)) {
    mark_overlay(mark_count);
    free_slot(mark_count);
  }
}

void clear_marks() {
  for (int16_t i = 0; i <= 9; i++) {
    if (!slot_used(i)) continue;
    mark_overlay(i);
    free_slot(i);
  }
  mark_count = 0;
}

void empty_mark_list() {
  for (int16_t i = 0; i <= 9; i++) free_slot(i);
  mark_count = 0;
}

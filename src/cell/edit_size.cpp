// W: set the cell's width and height, 4 to 32 in steps of 4, keeping the
// top-left part that old and new size have in common.
#include <algorithm>
#include <initializer_list>

#include "base/dialog.h"
#include "base/keyboard.h"
#include "base/state.h"
#include "base/text.h"
#include "cell/cell.h"
#include "graphics/graphics.h"

void show_cell_size() {
  select_draw_page(scratch_page);
  draw_rect(178, 115, 201, 132, ui_face, filled, op_copy);
  draw_number3(cell_w, 178, 115, scratch_page, op_transparent);
  draw_number3(cell_h, 178, 125, scratch_page, op_transparent);
  select_draw_page(screen_page);
  // Two strips are copied instead of one block: they skip rows 123 and 124, so the row box's line
  // at y 123, drawn only on the screen page, survives a change of number.
  copy_block_fast(178, 115, 201, 122, 178, 115, scratch_page, screen_page);
  copy_block_fast(178, 125, 201, 132, 178, 125, scratch_page, screen_page);
}

// Row 0 has its lines at y 113 and 123, row 1 at 123 and 133. They share the line at 123, so the
// old box must be erased before the new one is drawn.
void draw_row_box(int16_t n) {
  draw_frame(103, int16_t(113 + 10 * n), 215, int16_t(123 + 10 * n), ui_edge_shade, ui_edge_bright,
             ui_edge_dark, ui_edge_light);
}
void erase_row_box(int16_t n) {
  draw_frame(103, int16_t(113 + 10 * n), 215, int16_t(123 + 10 * n), ui_face, ui_face, ui_face,
             ui_face);
}

// Redraws the edit window and preview for the new size, keeping the common
// w0 x h0 part of the cell.
static void apply_size(uint16_t block, int16_t w0, int16_t h0) {
  // A smaller cell may leave the cursor outside: at column 20 with a new width of 8 it moves to
  // column 7.
  if (cursor_x > cell_w - 1) cursor_x = int16_t(cell_w - 1);
  if (cursor_y > cell_h - 1) cursor_y = int16_t(cell_h - 1);
  // The dialog has to be off the screen before the old window and preview are kept on the scratch
  // page, because draw_edit_frame clears both areas and the common part is then copied back from
  // there.
  restore_block(99, 94, block, screen_page, op_copy);
  copy_block_fast(0, 23, 176, 199, 0, 23, screen_page, scratch_page);
  copy_block_fast(178, 0, 218, 39, 178, 0, screen_page, scratch_page);
  draw_edit_frame();
  copy_block_fast(edit_x, edit_y, grid_x(w0), grid_y(h0), edit_x, edit_y, scratch_page,
                  screen_page);
  // copy_block stops above its lower bound, so there is no -1 on the height: h0 of 16 copies rows
  // 4 to 19.
  copy_block(preview_x, preview_y, int16_t(preview_x + w0 - 1), int16_t(preview_y + h0), preview_x,
             preview_y, scratch_page, screen_page, op_copy);
  // The title bar's numbers.
  select_draw_page(scratch_page);
  draw_rect(81, 12, 104, 18, ui_field, filled, op_copy);
  draw_rect(121, 12, 144, 18, ui_field, filled, op_copy);
  draw_number3(cell_w, 81, 12, scratch_page, op_transparent);
  draw_number3(cell_h, 121, 12, scratch_page, op_transparent);
  copy_block_fast(81, 12, 104, 18, 81, 12, scratch_page, screen_page);
  copy_block_fast(121, 12, 144, 18, 121, 12, scratch_page, screen_page);
  select_draw_page(screen_page);
  // A white grid is redrawn over the whole new window; a black one is
  // already there in the cleared area.
  if (cursor_mark_color == 0) {
    // toggle_grid flips the colours, so the mark is first set to 15; the flip then brings back
    // mark 0 and grid 15 and draws the white lines.
    cursor_mark_color = 15;
    toggle_grid();
  }
}

void edit_size_dialog() {
  int16_t old_w = cell_w, old_h = cell_h;
  // Both marks come off before the block is saved, so the restored picture holds no stale mark;
  // each way out draws them again.
  erase_cursor_mark();
  erase_table_mark();
  dialog_frame frame{99, 94, 219, 136, screen_page, scratch_page, 0};
  if (!open_dialog(&frame, outline)) {
    draw_cursor_mark();
    draw_table_mark();
    return;
  }
  draw_sunken(110, 97, 208, 110, ui_field);
  draw_text("[ edit size ]", 114, 100, scratch_page, op_transparent);
  draw_text("x size : 000", 118, 115, scratch_page, op_transparent);
  draw_text("y size : 000", 118, 125, scratch_page, op_transparent);
  show_dialog(frame);
  show_cell_size();
  draw_row_box(0);
  int16_t row = 0;

  while (!key_down[sc_esc]) {
    if (key_down[sc_up] && row == 1) {
      erase_row_box(1);
      row = 0;
      draw_row_box(0);
      key_used(sc_up);
    }
    if (key_down[sc_down] && row == 0) {
      erase_row_box(0);
      row = 1;
      draw_row_box(1);
      key_used(sc_down);
    }
    for (int key : {sc_left, sc_right}) {
      if (!key_down[key]) continue;
      // The reference changes the live setting, which is why leaving with Esc must put the old
      // size back.
      int16_t& size = row == 0 ? cell_w : cell_h;
      int16_t next = int16_t(size + (key == sc_left ? -4 : 4));
      if (next >= 4 && next <= 32) {
        size = next;
        show_cell_size();
      }
      // The key is used up even when the step is refused, as with 32 + 4 = 36.
      key_used(key);
    }
    if (key_down[sc_enter] || key_down[sc_space]) {
      // The smaller of old and new is what both sizes share: 32 to 16 and 16 to 32 both keep 16.
      // The block is freed only after apply_size has restored from it.
      apply_size(frame.block, std::min(old_w, cell_w), std::min(old_h, cell_h));
      keys_used({sc_enter, sc_space});
      free_block(frame.block);
      draw_cursor_mark();
      draw_table_mark();
      return;
    }
  }
  cell_w = old_w;
  cell_h = old_h;
  close_dialog(frame);
  draw_cursor_mark();
  draw_table_mark();
}

// F1 shift and F2 flip: move the magnified cell in the edit window by whole
// squares, assembling each moved window on the scratch page.
#include "base/keyboard.h"
#include "base/state.h"
#include "base/tone.h"
#include "cell/cell.h"
#include "graphics/graphics.h"

namespace {

int16_t win_w() { return int16_t(zoom * cell_w); }
int16_t win_h() { return int16_t(zoom * cell_h); }

void window_to_screen() {
  copy_block_fast(edit_x, edit_y, grid_x(cell_w), grid_y(cell_h), edit_x, edit_y, scratch_page,
                  screen_page);
}

// Esc restores the saved window onto the scratch page; Enter keeps the moved
// one and brings the preview up to date. Either way the scratch page then
// holds the window to show. Returns 0 while the tool goes on.
int16_t end_keys(uint16_t block) {
  if (key_down[sc_esc]) {
    restore_block(8, 31, block, scratch_page, op_copy);
    return 1;
  }
  if (key_down[sc_enter]) {
    copy_block_fast(edit_x, edit_y, grid_x(cell_w), grid_y(cell_h), edit_x, edit_y, screen_page,
                    scratch_page);
    for (int16_t x = 0; x < cell_w; x++)
      for (int16_t y = 0; y < cell_h; y++)
        put_pixel(int16_t(preview_x + x), int16_t(preview_y + y),
                  get_pixel(square_x(x), square_y(y)), op_copy);
    unsaved = 1;
    return 1;
  }
  return 0;
}

uint16_t open_tool(int16_t tone) {
  uint16_t block =
      save_block(edit_x, edit_y, grid_x(cell_w), int16_t(grid_y(cell_h) + 1), screen_page);
  if (block == 0) return 0;
  erase_cursor_mark();
  beep(tone);
  return block;
}

void close_tool(uint16_t block) {
  window_to_screen();
  free_block(block);
  draw_cursor_mark();
  keys_used({sc_esc, sc_enter});
}

// One step of the shift: the body and the strip that wraps round.
void shift_step(int key) {
  int16_t W = win_w(), H = win_h();
  int16_t r = int16_t(8 + W), b = int16_t(31 + H);
  switch (key) {
    case sc_up:
      copy_block_fast(8, 36, r, b, 8, 31, screen_page, scratch_page);
      copy_block_fast(8, 32, r, 36, 8, int16_t(27 + H), screen_page, scratch_page);
      break;
    case sc_down:
      copy_block_fast(8, 31, r, int16_t(26 + H), 8, 36, screen_page, scratch_page);
      copy_block_fast(8, int16_t(26 + H), r, int16_t(30 + H), 8, 31, screen_page, scratch_page);
      break;
    case sc_left:
      copy_block(13, 31, r, int16_t(32 + H), 8, 31, screen_page, scratch_page, op_copy);
      copy_block(9, 31, 13, int16_t(32 + H), int16_t(4 + W), 31, screen_page, scratch_page,
                 op_copy);
      break;
    default:
      copy_block(8, 31, int16_t(3 + W), int16_t(32 + H), 13, 31, screen_page, scratch_page,
                 op_copy);
      copy_block(int16_t(3 + W), 31, r, int16_t(32 + H), 8, 31, screen_page, scratch_page, op_copy);
      break;
  }
  window_to_screen();
}

}  // namespace

void shift_cell() {
  uint16_t block = open_tool(3000);
  if (block == 0) return;
  static const int arrows[4] = {sc_up, sc_down, sc_left, sc_right};
  while (!end_keys(block)) {
    for (int key : arrows) {
      if (!key_down[key]) continue;
      shift_step(key);
      step_used(key);
    }
  }
  close_tool(block);
}

void flip_cell() {
  uint16_t block = open_tool(2000);
  if (block == 0) return;
  int16_t W = win_w(), H = win_h();
  while (!end_keys(block)) {
    if (key_down[sc_up] || key_down[sc_down]) {
      for (int16_t a = 0; a < cell_h; a++)
        copy_block_fast(edit_x, grid_y(a), int16_t(edit_x + W), grid_y(a + 1), edit_x,
                        grid_y(cell_h - 1 - a), screen_page, scratch_page);
      window_to_screen();
      keys_used({sc_up, sc_down});
    }
    if (key_down[sc_left] || key_down[sc_right]) {
      for (int16_t a = 0; a < cell_w; a++)
        copy_block(grid_x(a), edit_y, grid_x(a + 1), int16_t(edit_y + 1 + H),
                   grid_x(cell_w - 1 - a), edit_y, screen_page, scratch_page, op_copy);
      window_to_screen();
      keys_used({sc_left, sc_right});
    }
  }
  close_tool(block);
}

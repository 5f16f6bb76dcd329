// Alt+X with unsaved work: "no" goes back to editing, "yes" quits.
#include "graphics/graphics.h"
#include "platform/pc.h"
#include "shell/dialogs.h"
#include "base/keyboard.h"
#include "base/tone.h"
#include "base/text.h"

namespace {

// The selected button is raised; the other shows its word on the flat face.
void draw_buttons(bool yes_selected) {
  if (yes_selected) {
    draw_button(162, 91, 208, 105, 174, 95, "yes", true);
    draw_button(110, 91, 156, 105, 126, 95, "no", false);
  } else {
    draw_button(110, 91, 156, 105, 126, 95, "no", true);
    draw_button(162, 91, 208, 105, 174, 95, "yes", false);
  }
}

}  // namespace

uint16_t confirm_quit() {
  const uint16_t block = save_block(39, 69, 281, 112, screen_page);
  if (block == 0) return 0;  // no memory to ask: quit

  select_draw_page(scratch_page);
  draw_rect(39, 69, 281, 111, 0, 0, op_copy);
  draw_raised(40, 70, 280, 110);
  draw_text("file not saved! are you sure ?", 52, 78, scratch_page, op_transparent);
  speaker_tone(3000, 20001);
  key_down[sc_enter] = 0;
  draw_buttons(false);
  copy_block_fast(39, 69, 281, 111, 39, 69, scratch_page, screen_page);

  select_draw_page(screen_page);
  bool yes = false;
  while (!key_down[sc_enter]) {
    if (key_down[sc_left] && yes) {
      yes = false;
      draw_buttons(yes);
    }
    if (key_down[sc_right] && !yes) {
      yes = true;
      draw_buttons(yes);
    }
  }

  restore_block(39, 69, block, scratch_page, op_copy);
  free_block(block);
  copy_block_fast(39, 69, 281, 111, 39, 69, scratch_page, screen_page);
  select_draw_page(screen_page);
  return yes ? 0 : 1;
}

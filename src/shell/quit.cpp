// Alt+X with unsaved work: "no" goes back to editing, "yes" quits.
#include "graphics/graphics.h"
#include "platform/pc.h"
#include "shell/dialogs.h"
#include "shell/keyboard.h"
#include "shell/text.h"

namespace {

constexpr uint32_t pit_hz = 1193180;

// PIT channel 2 drives the speaker at `frequency` for `loops` busy-wait steps.
void tone(uint32_t frequency, uint32_t loops) {
  const uint32_t divisor = pit_hz / frequency;
  pc::outportb(0x43, 0xB6);  // channel 2, low then high byte, square wave
  pc::outportb(0x42, static_cast<uint8_t>(divisor & 0xFF));
  pc::outportb(0x42, static_cast<uint8_t>(divisor >> 8));
  pc::outportb(0x61, static_cast<uint8_t>(pc::inportb(0x61) | 0x03));
  pc::delay_loop(loops);
  pc::outportb(0x61, static_cast<uint8_t>(pc::inportb(0x61) & 0xFC));
}

// The selected button is raised; the other shows its word on the flat face.
void draw_buttons(bool yes_selected) {
  if (yes_selected) {
    draw_raised(162, 91, 208, 105);
    draw_text("yes", 174, 95, draw_page, op_transparent);
    draw_rect(110, 91, 156, 105, 24, 1, op_copy);
    draw_text("no", 126, 95, draw_page, op_transparent);
  } else {
    draw_raised(110, 91, 156, 105);
    draw_text("no", 126, 95, draw_page, op_transparent);
    draw_rect(162, 91, 208, 105, 24, 1, op_copy);
    draw_text("yes", 174, 95, draw_page, op_transparent);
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
  tone(3000, 20001);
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

// The delete dialog of the load dialog's browser.
#include <cstring>

#include "files/files.h"
#include "files/files_internal.h"
#include "graphics/graphics.h"
#include "platform/dos.h"
#include "base/keyboard.h"
#include "base/text.h"

static void draw_answers(bool yes) {
  draw_button(110, 133, 156, 145, 126, 136, "no", !yes);
  draw_button(162, 133, 208, 145, 174, 136, "yes", yes);
}

static void close_delete_dialog(uint16_t block) {
  restore_block(44, 114, block, font_page, op_copy);
  free_block(block);
  copy_block_fast(44, 114, 276, 156, 44, 114, font_page, sheet_page);
  key_down[sc_esc] = 0;
  key_down[sc_enter] = 0;
}

uint16_t delete_dialog(int16_t format, const char* name) {
  uint16_t block = save_block(44, 114, 276, 157, sheet_page);
  if (block == 0) return 0;
  char full[256];
  const char* joined = join_path(name, format == format_pcx ? ".pcx" : ".qzx");
  strncpy(full, joined, sizeof full - 1);
  full[sizeof full - 1] = 0;

  select_draw_page(font_page);
  draw_rect(44, 114, 276, 156, 0, 0, op_copy);
  draw_raised(45, 115, 275, 155);
  draw_text("[ delete file :", 56, 120, font_page, op_transparent);
  draw_text(full, 168, 120, font_page, op_transparent);
  select_draw_page(sheet_page);
  copy_block_fast(44, 114, 276, 156, 44, 114, font_page, sheet_page);

  bool yes = false;
  draw_answers(yes);
  while (!key_down[sc_esc]) {
    if (key_down[sc_enter]) {
      close_delete_dialog(block);
      if (!yes) return 0;
      if (dos::unlink(full) != dos::ok) {
        error_panel("[ file delete error ]", 84);
        return 0;
      }
      return 1;
    }
    if (key_down[sc_left] && yes) {
      yes = false;
      draw_answers(yes);
    }
    if (key_down[sc_right] && !yes) {
      yes = true;
      draw_answers(yes);
    }
  }
  close_delete_dialog(block);
  return 0;
}

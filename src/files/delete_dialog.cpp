// The delete dialog of the load dialog's browser.
#include <cstring>

#include "base/dialog.h"
#include "base/keyboard.h"
#include "base/text.h"
#include "files/files.h"
#include "files/files_internal.h"
#include "graphics/graphics.h"
#include "platform/dos.h"

static constexpr choice_buttons answers{{110, 162}, {156, 208}, 133,          145,
                                        {126, 174}, 136,        {"no", "yes"}};
static constexpr int16_t answer_yes = 1;

static void close_delete_dialog(const dialog_frame& frame) {
  close_dialog(frame);
  // Marks both keys as used so that the press that ended this dialog does not also act in the
  // browser, which polls the same keys.
  keys_used({sc_esc, sc_enter});
}

// Returns 1 only when the file was deleted; "no", Esc, a dialog that cannot open and a failed
// delete all give 0, so the browser lists again only after a real change.
uint16_t delete_dialog(int16_t format, const char* name) {
  dialog_frame frame{44, 114, 276, 156, sheet_page, font_page, 0};
  if (!open_dialog(&frame, outline)) return 0;
  char full[256];
  const char* joined = join_path(name, format == format_pcx ? ".pcx" : ".qzx");
  strncpy(full, joined, sizeof full - 1);
  // strncpy writes no terminator when the source fills the count, so the last byte is set by hand.
  full[sizeof full - 1] = 0;

  draw_text("[ delete file :", 56, 120, font_page, op_transparent);
  draw_text(full, 168, 120, font_page, op_transparent);
  show_dialog(frame);

  // The dialog starts on "no", so a bare Enter deletes nothing.
  int16_t answer = 0;
  draw_choice(answers, answer);
  while (!key_down[sc_esc]) {
    if (key_down[sc_enter]) {
      // The frame is closed before the delete because the error panel opens a frame of its own on
      // the same two pages.
      close_delete_dialog(frame);
      if (answer != answer_yes) return 0;
      if (dos::unlink(full) != dos::ok) {
        error_panel("[ file delete error ]", 84);
        return 0;
      }
      return 1;
    }
    choice_keys(answers, &answer);
  }
  close_delete_dialog(frame);
  return 0;
}

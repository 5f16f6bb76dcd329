// Alt+X with unsaved work: "no" goes back to editing, "yes" quits.
#include "base/dialog.h"
#include "base/keyboard.h"
#include "base/text.h"
#include "base/tone.h"
#include "graphics/graphics.h"
#include "shell/dialogs.h"

namespace {

constexpr choice_buttons answers{{110, 162}, {156, 208}, 91, 105, {126, 174}, 95, {"no", "yes"}};
constexpr int16_t answer_no = 0;

}  // namespace

uint16_t confirm_quit() {
  dialog_frame frame{39, 69, 281, 111, screen_page, scratch_page, 0};
  if (!open_dialog(&frame, outline)) return 0;  // no memory to ask: quit

  draw_text("file not saved! are you sure ?", 52, 78, scratch_page, op_transparent);
  speaker_tone(3000, 20001);
  key_used(sc_enter);
  int16_t answer = answer_no;
  draw_choice(answers, answer);
  show_dialog(frame);

  while (!key_down[sc_enter]) choice_keys(answers, &answer);

  close_dialog(frame);
  return answer == answer_no ? 1 : 0;
}

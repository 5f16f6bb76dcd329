/*
 * Asks whether to quit: draw() paints the box with its two buttons, and key() moves the choice or
 * settles it. Both use quit_selected_, so a moved choice shows at the next draw(). key() returns
 * true while the question stays up and false once it has put the answer in result_, which is the
 * time to read it.
 */
#include "frontend/sdl/close.h"

#include <string>

namespace sdl_front {

namespace {

constexpr uint8_t sc_esc = pc::key("Esc").code, sc_enter = pc::key("Enter").code,
                  sc_left = pc::key("Left").code, sc_right = pc::key("Right").code,
                  sc_tab = pc::key("Tab").code, sc_q = pc::key("Q").code, sc_y = pc::key("Y").code,
                  sc_b = pc::key("B").code, sc_n = pc::key("N").code;

}  // namespace

void quit_question::draw(text_layer& layer) const {
  constexpr question_look look = {.x0 = 24,
                                  .y0 = 64,
                                  .x1 = 295,
                                  .y1 = 135,
                                  .column = 5,
                                  .first_row = 7,
                                  .button_row = 11,
                                  .button_width = 10,
                                  .button_column = {7, 20}};
  draw_question(layer, look, {"QUIT QZX?", "", "UNSAVED WORK WILL BE LOST."}, {"QUIT", "GO BACK"},
                quit_selected_ ? 0 : 1);
}

bool quit_question::key(overlay_key k) {
  switch (k.code) {
    case sc_left:
    case sc_right:
    case sc_tab:
      // With two buttons, left, right and tab all come to the same flip, so the choice wraps at
      // either end.
      quit_selected_ = !quit_selected_;
      return true;
    case sc_enter:
      result_ = quit_selected_ ? quit : back;
      return false;
    case sc_q:
    case sc_y:
      result_ = quit;
      return false;
    case sc_esc:
    case sc_b:
    case sc_n:
      result_ = back;
      return false;
  }
  return true;  // other keys leave the question up
}

}  // namespace sdl_front

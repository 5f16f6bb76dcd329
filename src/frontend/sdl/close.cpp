#include "frontend/sdl/close.h"

#include <string>

namespace sdl_front {

namespace {

using namespace question_colours;
constexpr uint8_t sc_esc = pc::key("Esc").code, sc_enter = pc::key("Enter").code,
                  sc_left = pc::key("Left").code, sc_right = pc::key("Right").code,
                  sc_tab = pc::key("Tab").code, sc_q = pc::key("Q").code, sc_y = pc::key("Y").code,
                  sc_b = pc::key("B").code, sc_n = pc::key("N").code;

}  // namespace

void quit_question::draw(text_layer& layer) const {
  layer.fill(clear);
  const int x0 = 24, y0 = 64, x1 = 295, y1 = 135;
  layer.box(x0 - 1, y0 - 1, x1 + 1, y1 + 1, frame);
  layer.box(x0, y0, x1, y1, shade);
  layer.text(5, 7, "QUIT QZX?", text_colour);
  layer.text(5, 9, "UNSAVED WORK WILL BE LOST.", text_colour);
  // Buttons: the chosen one raised, in dark text.
  struct button {
    int column;
    const char* label;
    bool chosen;
  } buttons[] = {{7, "QUIT", quit_selected_}, {20, "GO BACK", !quit_selected_}};
  for (const button& b : buttons) {
    int bx0 = b.column * text_layer::cell_w - 8, by0 = 11 * text_layer::cell_h - 3;
    int bx1 = (b.column + 10) * text_layer::cell_w - 1, by1 = 12 * text_layer::cell_h + 1;
    layer.box(bx0, by0, bx1, by1, b.chosen ? raised : flat);
    int pad = (10 - int(std::char_traits<char>::length(b.label))) / 2;
    layer.text(b.column + pad, 11, b.label, b.chosen ? dark_text : text_colour);
  }
}

bool quit_question::key(overlay_key k) {
  switch (k.code) {
    case sc_left:
    case sc_right:
    case sc_tab:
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

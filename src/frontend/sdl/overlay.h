// What the window draws over the editor's picture (the help pages and the
// quit question): a 320x200 layer of 0xAARRGGBB pixels, text in 40 columns
// of 20 rows, which the window scales by whole steps so it stays sharp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace sdl_front {

// The colours (ARGB) of the questions the window asks over the picture: the
// quit question and the recovery question.
namespace question_colours {
inline constexpr uint32_t clear = 0x00000000, shade = 0xF0202040, frame = 0xFFFFFFFF,
                          text_colour = 0xFFFFFFFF, raised = 0xFFFFFF55, flat = 0xFF606080,
                          dark_text = 0xFF000000;
}  // namespace question_colours

class text_layer {
 public:
  static constexpr int width = 320, height = 200;
  static constexpr int cell_w = 8, cell_h = 10;
  static constexpr int columns = width / cell_w, rows = height / cell_h;

  text_layer() : pixels_(width * height, 0) {}
  void fill(uint32_t argb);
  void box(int x0, int y0, int x1, int y1, uint32_t argb);  // pixels, inclusive
  // Text at a cell (lower case drawn as upper case); characters without a
  // glyph are left blank.
  void text(int column, int row, const std::string& s, uint32_t argb);
  const uint32_t* pixels() const { return pixels_.data(); }

 private:
  std::vector<uint32_t> pixels_;
};

// Keys as the overlays see them: the PC scan code (set 1) and its E0 flag.
using overlay_key = pc::pc_key;

// A box over the clear layer: framed, shaded (pixels, inclusive).
void draw_panel(text_layer& layer, int x0, int y0, int x1, int y1);

// The window's two-button questions (quit, recovery) drawn one way: a panel,
// lines of text from `column` on rows `first_row` on ("" skips a row), and
// two buttons of `button_width` cells on `button_row`, the chosen one raised
// in dark text.
struct question_look {
  int x0, y0, x1, y1;
  int column, first_row;
  int button_row, button_width;
  int button_column[2];
};
void draw_question(text_layer& layer, const question_look& look,
                   const std::vector<std::string>& lines, const char* const (&labels)[2],
                   int chosen);

// An overlay over the picture: drawn into a layer, answering the keys it gets.
class overlay {
 public:
  virtual ~overlay() = default;
  virtual void draw(text_layer& layer) const = 0;
  // false when the key closes the overlay.
  virtual bool key(overlay_key k) = 0;
};

}  // namespace sdl_front

// Interface text and numbers copied glyph by glyph from the glyph sheet on the
// font page, bevelled panels, and the path joiner for the file readers.
#include "base/text.h"

#include "graphics/graphics.h"

namespace {

// The ten marks of the glyph sheet's second row, in cell order.
constexpr char glyph_marks[] = ".:\\<>[]^!?";

// Top-left corner of the glyph cell of `c` on the font page; false when the
// character has no glyph.
bool glyph_cell(unsigned char c, int16_t* gx, int16_t* gy) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') {
    *gx = int16_t(8 * (c - 'A'));
    *gy = 0;
    return true;
  }
  if (c >= '0' && c <= '9') {
    *gx = int16_t(208 + 8 * (c - '0'));
    *gy = 0;
    return true;
  }
  for (int i = 0; glyph_marks[i] != 0; i++) {
    if (c == static_cast<unsigned char>(glyph_marks[i])) {
      *gx = int16_t(8 * i);
      *gy = 8;
      return true;
    }
  }
  return false;
}

// Glyph cells are 8 rows high; copy_block stops above y2, so 7 rows show.
void copy_glyph(int16_t gx, int16_t gy, int16_t x, int16_t y, int16_t page, int16_t op) {
  copy_block(gx, gy, int16_t(gx + 7), int16_t(gy + 7), x, y, font_page, page, op);
}

char path_buffer[256];

}  // namespace

void draw_text(const char* text, int16_t x, int16_t y, int16_t page, int16_t op) {
  for (const char* p = text; *p != 0; p++) {
    const auto c = static_cast<unsigned char>(*p);
    int16_t gx, gy;
    if (c == ' ') {
      x = int16_t(x + 4);
    } else if (glyph_cell(c, &gx, &gy)) {
      copy_glyph(gx, gy, x, y, page, op);
      x = int16_t(x + 8);
    }
    if (x > 320) {
      x = 0;
      y = int16_t(y + 8);
    }
  }
}

void draw_number3(int16_t value, int16_t x, int16_t y, int16_t page, int16_t op) {
  // Callers pass 0 to 999; anything else shows its last three digits.
  const unsigned v = static_cast<unsigned>(value < 0 ? -value : value) % 1000;
  const unsigned digits[3] = {v / 100, v % 100 / 10, v % 10};
  for (int i = 0; i < 3; i++)
    copy_glyph(int16_t(208 + 8 * digits[i]), 0, int16_t(x + 8 * i), y, page, op);
}

void draw_panel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t left, int16_t top,
                int16_t right, int16_t bottom, int16_t face) {
  draw_vline(x1, y1, y2, left, op_copy);
  draw_hline(x1, y1, x2, top, op_copy);
  draw_vline(x2, y1, y2, right, op_copy);
  draw_hline(x1, y2, x2, bottom, op_copy);
  draw_rect(int16_t(x1 + 1), int16_t(y1 + 1), int16_t(x2 - 1), int16_t(y2 - 1), face, filled,
            op_copy);
}

const char* join_path(const char* first, const char* second) {
  // At most 255 characters: a longer result is cut short rather than overrun.
  constexpr int limit = sizeof path_buffer - 1;
  int n = 0;
  for (; n < limit && first[n] != 0 && first[n] != ' '; n++) path_buffer[n] = first[n];
  for (int i = 0; n < limit && second[i] != 0; i++) path_buffer[n++] = second[i];
  path_buffer[n] = 0;
  return path_buffer;
}

void draw_button(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t text_x, int16_t text_y,
                 const char* label, bool raised) {
  if (raised)
    draw_raised(x1, y1, x2, y2);
  else
    draw_rect(x1, y1, x2, y2, ui_face, filled, op_copy);
  draw_text(label, text_x, text_y, draw_page, op_transparent);
}

void draw_frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t top, int16_t bottom,
                int16_t left, int16_t right) {
  draw_hline(x1, y1, x2, top, op_copy);
  draw_hline(x1, y2, x2, bottom, op_copy);
  draw_vline(x1, y1, y2, left, op_copy);
  draw_vline(x2, y1, y2, right, op_copy);
}

// Interface text and numbers from the glyph sheet, bevelled panels, paths.
#pragma once

#include <cstdint>

void draw_text(const char* text, int16_t x, int16_t y, int16_t page, int16_t op);
void draw_number3(int16_t value, int16_t x, int16_t y, int16_t page, int16_t op);
void draw_panel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t left, int16_t top,
                int16_t right, int16_t bottom, int16_t face);
const char* join_path(const char* first, const char* second);

// A button of a two-way choice: the chosen one is a raised panel, the other
// a flat fill of the face colour; the label on it either way, on the draw page.
void draw_button(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t text_x, int16_t text_y,
                 const char* label, bool raised);

// The four edge lines of a rectangle on the draw page, in the order top,
// bottom, left, right (the selection frames of the dialogs).
void draw_frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t top, int16_t bottom,
                int16_t left, int16_t right);

// The two panel styles.
inline void draw_raised(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  draw_panel(x1, y1, x2, y2, 26, 27, 20, 22, 24);
}
inline void draw_sunken(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t face) {
  draw_panel(x1, y1, x2, y2, 20, 22, 27, 26, face);
}

// Interface text and numbers from the glyph sheet, bevelled panels, paths.
#pragma once

#include <cstdint>

// The interface's colours: the grey ramp of the default palette, with its
// black and white.
enum : int16_t {
  ui_black = 0,
  ui_white = 15,
  ui_box = 18,          // the list and free-space boxes of the file dialogs
  ui_edge_dark = 20,    // a raised panel's right edge, a sunken one's left
  ui_edge_deep = 21,    // the edit frame's inner ring, the load dialog's path well
  ui_edge_shade = 22,   // a raised panel's bottom edge, a sunken one's top
  ui_field = 23,        // the face of title and number fields
  ui_face = 24,         // the face of panels and flat buttons
  ui_face_light = 25,   // the edit frame's middle ring
  ui_edge_light = 26,   // a raised panel's left edge, a sunken one's right
  ui_edge_bright = 27,  // a raised panel's top edge, a sunken one's bottom
};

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
  draw_panel(x1, y1, x2, y2, ui_edge_light, ui_edge_bright, ui_edge_dark, ui_edge_shade, ui_face);
}
inline void draw_sunken(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t face) {
  draw_panel(x1, y1, x2, y2, ui_edge_dark, ui_edge_shade, ui_edge_bright, ui_edge_light, face);
}

// The frame every dialog shares, and the two-button choice of four of them.
// Each dialog keeps its own layout and key table; these carry the rest.
#pragma once

#include <cstdint>

// A dialog's frame: the block of the shown page that it covers is saved, the
// dialog is composed on another page and copied into place in one piece, and
// on closing the saved block comes back the same way.
struct dialog_frame {
  int16_t x1, y1, x2, y2;  // the outline's corners
  int16_t shown;           // the page it appears on
  int16_t compose;         // the page it is composed on
  uint16_t block;          // the saved block, 0 before opening
};

// Saves the covered block (with the row under it, as save_block takes it) and
// starts the composition: the outline in colour 0, filled or not, and the
// raised panel inside it, with the compose page left as the draw page. False,
// with nothing drawn, when there is no memory for the block.
bool open_dialog(dialog_frame* f, int16_t outline_fill);  // outline or filled
// Copies the composed dialog onto the shown page, which becomes the draw page.
void show_dialog(const dialog_frame& f);
// Puts the saved block back through the compose page and frees it; the draw
// page stays as it was.
void close_dialog(const dialog_frame& f);

// Two buttons side by side, one of them chosen (raised, the other flat).
struct choice_buttons {
  int16_t x1[2], x2[2], y1, y2;  // the buttons' rectangles
  int16_t text_x[2], text_y;     // where their labels start
  const char* label[2];
};

// Both buttons on the draw page, `chosen` raised.
void draw_choice(const choice_buttons& b, int16_t chosen);
// One button on the draw page, raised or flat.
void draw_choice_button(const choice_buttons& b, int16_t which, bool raised);
// One pass of the choice keys: Left chooses button 0, Right button 1; the
// buttons are redrawn when the choice changes. The key flags stay as they are.
void choice_keys(const choice_buttons& b, int16_t* chosen);

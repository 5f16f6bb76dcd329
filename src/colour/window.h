// The window, colour panel and colour-table picker that the colour dialogs
// share. Internal to the colour tools.
#pragma once

#include <cstdint>

#include "colour/colour.h"

// Saves the screen under the dialog window and draws the window with its
// title on the scratch page and copies it to the screen page. The RGB layout
// has bracketed labels and is left on the scratch page, the draw page, for
// its panel to be added before the copy. Returns the saved block, or 0 when
// there is no memory for it (nothing is drawn then).
uint16_t open_colour_window(const char* title, int16_t title_x, bool rgb_layout);
// Copies the window composed on the scratch page onto the screen page, the
// draw page after (the RGB layout, once its panel is in).
void show_colour_window(uint16_t block);
// Puts the saved screen back through the scratch page and frees the block.
void close_colour_window(uint16_t block);

// The colour of the colour-table swatch at (col, row) of the screen page.
int16_t colour_at(int16_t col, int16_t row);

// Moves a marker over the colour table until Esc (returns 0) or Space,
// Enter or `confirm_key` (returns 1). `extra` runs once a pass after the
// confirm test (colour change's R).
int16_t choose_table_colour(table_pos* pos, int confirm_key, void (*extra)(table_pos* pos));

// The colour dialogs: one window, one colour panel, one colour-table picker.
#pragma once

#include <cstdint>

struct table_pos {
  int16_t col, row;
};
extern table_pos clear_pos, convert_pos, tpset_pos;

void colour_panel(int16_t colour, int16_t layout);
void colour_change();
void rgb_change(int16_t index);
void clear_colour();
void convert_colour(int16_t from);
void set_transparent_colour();

void colour_reset();

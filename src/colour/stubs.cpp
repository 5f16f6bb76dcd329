// Placeholders until the real routines land.
#include "colour/colour.h"
void colour_panel(int16_t, int16_t) {}
void colour_change() {}
void rgb_change(int16_t) {}
void clear_colour() {}
void convert_colour(int16_t) {}
void set_transparent_colour() {}
void colour_reset() {}
table_pos clear_pos, convert_pos, tpset_pos;

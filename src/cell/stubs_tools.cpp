// Placeholders until the real routines land.
#include "cell/cell.h"
void edit_size_dialog() {}
void show_cell_size() {}
void draw_row_box(int16_t) {}
void erase_row_box(int16_t) {}
void shift_cell() {}
void flip_cell() {}

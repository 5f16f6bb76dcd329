// Placeholders until the real routines land.
#include "graphics/graphics.h"
// These bodies touch no register or display memory. They define the same functions as pages.cpp,
// lines.cpp and palette.cpp, so one program can link only one of the two sets.
void set_graphics_mode() {}
void set_text_mode() {}
void select_draw_page(int16_t) {}
void show_page(int16_t) {}
void set_pages(int16_t, int16_t) {}
void clear_page(int16_t) {}
void fill_page(int16_t, int16_t) {}
void copy_page(int16_t, int16_t) {}
void put_pixel(int16_t, int16_t, int16_t, int16_t) {}
// The empty braces give 0, whatever the coordinates.
int16_t get_pixel(int16_t, int16_t) { return {}; }
void select_write_plane(int16_t) {}
void select_read_plane(int16_t) {}
void draw_vline(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void draw_hline(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void draw_rect(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
void copy_block_fast(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
void copy_block(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
// The handle is 0 for every block, and nothing is stored.
uint16_t save_block(int16_t, int16_t, int16_t, int16_t, int16_t) { return {}; }
void restore_block(int16_t, int16_t, uint16_t, int16_t, int16_t) {}
int16_t free_block(uint16_t) { return {}; }
void set_dac_color(int16_t, int16_t, int16_t, int16_t) {}
// The three outputs are not written, so the caller's variables keep their earlier values.
void get_dac_color(int16_t, int16_t*, int16_t*, int16_t*) {}
void load_palette(const uint8_t*) {}
void read_palette(uint8_t*) {}
void graphics_reset() {}
// Both start at 0, as objects with static storage do without an initialiser.
int16_t draw_page; uint8_t transparent_color;

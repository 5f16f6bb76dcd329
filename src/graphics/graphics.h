// Planar 320x200 graphics in four display pages: pages and pixels, lines and
// rectangles, block transfers and saved blocks, the palette.
#pragma once

#include <cstdint>

#include "platform/vga_registers.h"

// Page roles.
enum : int16_t { screen_page = 0, sheet_page = 1, scratch_page = 2, font_page = 3 };

// Raster ops: 0 copy, 1 AND, 2 OR, 3 XOR, 4 transparent (skips
// transparent_color in copy_block and restore_block, copy elsewhere).
enum : int16_t { op_copy = 0, op_and = 1, op_or = 2, op_xor = 3, op_transparent = 4 };

extern int16_t draw_page;
extern uint8_t transparent_color;

// Pages and pixels.
void set_graphics_mode();
void set_text_mode();
void select_draw_page(int16_t page);
void show_page(int16_t page);
void set_pages(int16_t view, int16_t draw);
void clear_page(int16_t colour);
void fill_page(int16_t page, int16_t colour);
void copy_page(int16_t source, int16_t destination);
void put_pixel(int16_t x, int16_t y, int16_t colour, int16_t rop);
int16_t get_pixel(int16_t x, int16_t y);
void select_write_plane(int16_t plane);
void select_read_plane(int16_t plane);

// Lines and rectangles on the draw page.
void draw_vline(int16_t x, int16_t y1, int16_t y2, int16_t colour, int16_t rop);
void draw_hline(int16_t x1, int16_t y, int16_t x2, int16_t colour, int16_t rop);
// draw_rect's `fill`: the four edges only, or the whole rectangle.
enum : int16_t { outline = 0, filled = 1 };
void draw_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t fill,
               int16_t rop);

// Block transfers between pages and saved blocks in DOS memory.
void copy_block_fast(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t dx, int16_t dy,
                     int16_t source, int16_t destination);
void copy_block(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t dx, int16_t dy,
                int16_t source, int16_t destination, int16_t rop);
uint16_t save_block(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t page);
void restore_block(int16_t x, int16_t y, uint16_t handle, int16_t page, int16_t rop);
int16_t free_block(uint16_t handle);

// Palette (DAC), 6-bit intensities; a table is 768 bytes r, g, b per entry.
void set_dac_color(int16_t index, int16_t red, int16_t green, int16_t blue);
void get_dac_color(int16_t index, int16_t* red, int16_t* green, int16_t* blue);
void load_palette(const uint8_t* table);
void read_palette(uint8_t* table);

// Back to the start-of-run state (tests).
void graphics_reset();

// Register-level helpers shared by the routines above, with the VGA model's
// names for ports and registers (platform/vga_registers.h).
// Register `index` of the controller at `port` = `value`, one 16-bit output.
void write_vga_reg(uint16_t port, uint8_t index, uint8_t value);
// Register `index` read back through the controller's data port.
uint8_t read_vga_reg(uint16_t port, uint8_t index);
// Display-memory address of the draw page's first byte, draw_page * 0x4000.
uint16_t draw_base();
// Waits for the start of the next vertical retrace (while in one, for the
// one after).
void wait_retrace();

// The sheet editor, its mark list and font animation.
#pragma once

#include <cstdint>

extern int16_t blink_ticks;
extern uint8_t palette_memory[768];
extern int16_t anim_ticks;

extern int16_t mark_x[11];
extern int16_t mark_y[11];
extern int16_t mark_count;

void sheet_editor();
void font_animation();

uint16_t mark_overlaps();  // 1 when the cursor rectangle meets a marked one
void toggle_mark_overlays();
void toggle_mark();
void remove_last_mark();
void clear_marks();
void empty_mark_list();  // all slots free, nothing drawn

void sheet_reset();

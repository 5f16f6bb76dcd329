// Placeholders until the real routines land.
#include "sheet/sheet.h"
void sheet_editor() {}
void font_animation() {}
uint16_t mark_overlaps() { return {}; }
void toggle_mark_overlays() {}
void toggle_mark() {}
void remove_last_mark() {}
void clear_marks() {}
void empty_mark_list() {}
void sheet_reset() {}
// Copies of the editor's state keep all of these; check_settings accepts blink_ticks 0 to 50,
// anim_ticks 0 to 30, mark_count 0 to 10 and palette bytes 0 to 63.
int16_t blink_ticks = 10; uint8_t palette_memory[768]; int16_t anim_ticks = 10; int16_t mark_x[11]; int16_t mark_y[11]; int16_t mark_count;

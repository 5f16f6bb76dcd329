// The editor's settings as a copy of its state keeps them: every program-wide
// value the screens show or later keys depend on, and where the copy was
// taken. One table in snapshot.cpp describes them all: how each is read from
// the editor and put back, the values it may hold, and its place in the
// copy's bytes; a member here without its entry there does not compile.
#pragma once

#include <cstddef>
#include <cstdint>

struct kept_settings {
  int16_t taken_at;  // rest_main or rest_sheet
  uint8_t unsaved;
  char file_name[13];
  int16_t cell_w, cell_h;
  int16_t cursor_x, cursor_y;
  int16_t cur_color;
  int16_t table_col, table_row;
  int16_t sheet_x, sheet_y;
  int16_t cursor_mark_color, grid_color;
  int16_t key_delay;
  int16_t transparent_color;
  int16_t blink_ticks, anim_ticks;
  int16_t mark_x[11], mark_y[11], mark_count;
  int16_t clear_pos[2], convert_pos[2], tpset_pos[2];  // column, row
  uint8_t palette_memory[768];
  int16_t drive;  // the DOS current drive (0 = A:)
  char dir[128];  // its current directory, without drive and leading backslash
};

enum { settings_ok = 0, settings_bad = -1 };

void read_settings(kept_settings* s, int16_t taken_at);
// settings_ok when every value is one the editor can hold; else settings_bad
// and *field names the first that is not.
int16_t check_settings(const kept_settings* s, const char** field);
void put_settings(const kept_settings* s);
// After the display memory and the palette of a copy were put back: the
// editor on its main screen as leaving the sheet editor would leave it.
void settle_after_copy(int16_t taken_at);

// The settings as bytes, each value little-endian in the table's order (a
// copy file's settings part), and back.
inline constexpr size_t kept_settings_bytes = sizeof(kept_settings);
void settings_to_bytes(const kept_settings* s, uint8_t* out);
void settings_from_bytes(const uint8_t* in, kept_settings* s);

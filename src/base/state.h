// Program-wide state of the editor: the font directory, and the settings
// every level reads, grouped by the level that owns them.
#pragma once

#include <cstdint>

// Where the interface files are (a DOS path). Kept apart from the settings:
// the installer rewrites it in the executable, and no reset touches it.
extern char font_dir[128];

// The one writer of font_dir at run time: the DOS directory `dir`, given a
// closing backslash when it has none. -1 (font_dir unchanged) when it does
// not fit the field with its backslash and terminating zero.
int set_font_dir(const char* dir);

// Each setting's initial value is its member's initialiser; state_reset()
// puts them all back.
struct editor_settings {
  // shell: whether the work is unsaved (the main loop redraws the file name),
  // the file name shown, and the key speed's repeat pause.
  uint8_t unsaved = 0;
  char file_name[13] = "";
  int16_t key_delay = 30;
  // cell: the edit cell's size, the cursor in it, the cursor mark and grid colours.
  int16_t cell_w = 32, cell_h = 32;
  int16_t cursor_x = 0, cursor_y = 0;
  int16_t cursor_mark_color = 15, grid_color = 0;
  // colour: the current colour and its place in the colour table.
  int16_t cur_color = 0;
  int16_t table_col = 0, table_row = 0;
  // sheet: the sheet's position.
  int16_t sheet_x = 0, sheet_y = 0;
};
extern editor_settings settings;

// The names the editor reads and writes them by.
inline constexpr uint8_t& unsaved = settings.unsaved;
inline constexpr auto& file_name = settings.file_name;
inline constexpr int16_t& key_delay = settings.key_delay;
inline constexpr int16_t& cell_w = settings.cell_w;
inline constexpr int16_t& cell_h = settings.cell_h;
inline constexpr int16_t& cursor_x = settings.cursor_x;
inline constexpr int16_t& cursor_y = settings.cursor_y;
inline constexpr int16_t& cursor_mark_color = settings.cursor_mark_color;
inline constexpr int16_t& grid_color = settings.grid_color;
inline constexpr int16_t& cur_color = settings.cur_color;
inline constexpr int16_t& table_col = settings.table_col;
inline constexpr int16_t& table_row = settings.table_row;
inline constexpr int16_t& sheet_x = settings.sheet_x;
inline constexpr int16_t& sheet_y = settings.sheet_y;

// The settings back to their initial values; font_dir is kept.
void state_reset();

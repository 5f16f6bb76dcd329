// The editor's program-wide settings, with their initial values.
#include "base/state.h"

#include <cstring>

// The installer finds this field in the executable by its initial value and
// rewrites it there; it must stay a writable, initialised 128-byte array.
char font_dir[128] = "C:\\LANG\\TC\\NG\\QZX31\\";
uint8_t unsaved = 0;
int16_t cell_w = 32, cell_h = 32;
int16_t cursor_x = 0, cursor_y = 0;
int16_t cur_color = 0;
int16_t table_col = 0, table_row = 0;
int16_t sheet_x = 0, sheet_y = 0;
int16_t cursor_mark_color = 15, grid_color = 0;
int16_t key_delay = 30;
char file_name[13] = "";

void state_reset() {
  unsaved = 0;
  cell_w = 32;
  cell_h = 32;
  cursor_x = 0;
  cursor_y = 0;
  cur_color = 0;
  table_col = 0;
  table_row = 0;
  sheet_x = 0;
  sheet_y = 0;
  cursor_mark_color = 15;
  grid_color = 0;
  key_delay = 30;
  std::memset(file_name, 0, sizeof file_name);
}

int set_font_dir(const char* dir) {
  size_t n = std::strlen(dir);
  bool closed = n > 0 && (dir[n - 1] == '\\' || dir[n - 1] == '/');
  if (n + (closed ? 0 : 1) >= sizeof font_dir) return -1;
  std::memset(font_dir, 0, sizeof font_dir);
  std::memcpy(font_dir, dir, n);
  if (!closed) font_dir[n] = '\\';
  return 0;
}

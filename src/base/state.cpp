// The editor's program-wide state.
#include "base/state.h"

#include <cstring>

// The installer finds this field in the executable by its initial value and
// rewrites it there; it must stay a writable, initialised 128-byte array.
char font_dir[128] = "C:\\LANG\\TC\\NG\\QZX31\\";

editor_settings settings;

void state_reset() { settings = {}; }

int set_font_dir(const char* dir) {
  size_t n = std::strlen(dir);
  bool closed = n > 0 && (dir[n - 1] == '\\' || dir[n - 1] == '/');
  if (n + (closed ? 0 : 1) >= sizeof font_dir) return -1;
  std::memset(font_dir, 0, sizeof font_dir);
  std::memcpy(font_dir, dir, n);
  if (!closed) font_dir[n] = '\\';
  return 0;
}

// Placeholders until the real routines land.
#include "files/files.h"
// The bodies here ignore their arguments: functions with a result return zero through `{}` and the
// void ones return at once, so no file, disk or screen is touched.
int16_t write_page_file(const char*, int16_t) { return {}; }
int16_t read_page_file(const char*, int16_t) { return {}; }
int16_t write_pcx(const char*, int16_t) { return {}; }
int16_t read_pcx(const char*, int16_t, int16_t) { return {}; }
void save_dialog() {}
void error_panel(const char*, int16_t) {}
uint32_t disk_free_bytes(int16_t) { return {}; }
void load_dialog() {}
void show_directory() {}
void draw_scroll_thumb(int16_t, int16_t, int16_t) {}
uint16_t delete_dialog(int16_t, const char*) { return {}; }
void files_reset() {}

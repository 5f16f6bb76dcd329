// Page image files, PCX files and the file dialogs.
#pragma once

#include <cstdint>

int16_t write_page_file(const char* name, int16_t page);
int16_t read_page_file(const char* name, int16_t page);
int16_t write_pcx(const char* name, int16_t page);
int16_t read_pcx(const char* name, int16_t page, int16_t op);

enum file_format : int16_t { format_qzx = 0, format_pcx = 1 };

// What a file dialog did: closed without touching a file, or the status of
// the read or write it made (0 done, otherwise failed).
constexpr int16_t dialog_closed = -1;

int16_t save_dialog();
void error_panel(const char* title, int16_t title_x);
uint32_t disk_free_bytes(int16_t drive);
int16_t load_dialog();
void show_directory();
void draw_scroll_thumb(int16_t r, int16_t d, int16_t i);
uint16_t delete_dialog(int16_t format, const char* name);

void files_reset();

// Page image files, PCX files and the file dialogs.
#pragma once

#include <cstdint>

// The file routines' status: 0 done, otherwise the step that failed. Each
// family of routines has an enum of its own, as the other values mean other
// steps in each (-3 is a page file's palette, a PCX write's image data and a
// PCX read's pixel format), so that a status compared with another family's
// name does not compile. Done and not opened are the same in every family.
constexpr int16_t file_done = 0;
// Not opened, created or put in place (a read-only target, no temporary name,
// the rename); read_page_file: no plane buffer.
constexpr int16_t file_not_opened = -1;

// Page image files, written and read.
enum page_status : int16_t {
  page_done = file_done,
  page_not_opened = file_not_opened,
  page_magic_failed = -2,        // the 12-byte magic
  page_palette_failed = -3,      // the palette (reading: also no buffer for it)
  page_plane_failed = -4,        // a plane, or closing the written file
  page_no_plane_buffer = -10,    // writing: no memory for the plane buffer
  page_no_palette_buffer = -20,  // writing: no memory for the palette buffer
};
// PCX files, written.
enum pcx_write_status : int16_t {
  pcx_written = file_done,
  pcx_not_created = file_not_opened,
  pcx_header_failed = -2,   // the header, or no memory for the row buffer
  pcx_literal_failed = -3,  // a single byte of image data
  pcx_run_failed = -4,      // a run, the palette marker, or no memory for the palette
  pcx_palette_failed = -5,  // the palette, or closing the file
};
// PCX files, read.
enum pcx_read_status : int16_t {
  pcx_read_done = file_done,
  pcx_not_opened = file_not_opened,
  pcx_header_short = -2,  // the header could not be read
  pcx_not_8bit = -3,      // not 8 bits per pixel in one plane
  pcx_no_palette = -4,    // no palette at the end, or no memory for it
  pcx_image_short = -5,   // the image data ended early
  pcx_run_short = -6,     // a run's value is missing
};

page_status write_page_file(const char* name, int16_t page);
page_status read_page_file(const char* name, int16_t page);
pcx_write_status write_pcx(const char* name, int16_t page);
pcx_read_status read_pcx(const char* name, int16_t page, int16_t op);

enum file_format : int16_t { format_qzx = 0, format_pcx = 1 };

// What a file dialog did: closed without touching a file, or the status of
// the read or write it made (0 done, otherwise failed). Positive, so that it
// is none of the file statuses (file_not_opened is -1).
constexpr int16_t dialog_closed = 1;

int16_t save_dialog();
void error_panel(const char* title, int16_t title_x);
uint32_t disk_free_bytes(int16_t drive);
int16_t load_dialog();
void show_directory();
void draw_scroll_thumb(int16_t r, int16_t d, int16_t i);
uint16_t delete_dialog(int16_t format, const char* name);

void files_reset();

// Helpers shared by the file readers, writers and dialogs of this folder.
#pragma once

#include <cstdint>

// A work buffer in a DOS memory block; `data` is null when there is none.
struct work_buffer {
  uint16_t segment;
  uint8_t* data;
};
work_buffer get_buffer(uint16_t bytes);
void release_buffer(work_buffer* buffer);

// Whole transfers: true only when all `n` bytes moved.
bool write_bytes(int handle, const void* data, uint16_t n);
bool read_bytes(int handle, void* data, uint16_t n);

// A file written under a temporary name beside its target and put in place
// only when it is complete, so that a failed save never harms the old file.
struct replacement {
  int handle;
  char target[256];
  char temp[272];
};
// True with the temporary file open for writing; false when the target may
// not be replaced (read-only, a directory) or no temporary file can be
// created.
bool begin_replace(const char* name, replacement* r);
// Close and remove the temporary file; the target stays as it was.
void abandon_replace(replacement* r);
// Close and put the file in place: file_done, `close_failed` when the close
// fails, file_not_opened when the target cannot be replaced (the values of
// every family of statuses). On failure nothing is left behind.
int16_t finish_replace(replacement* r, int16_t close_failed);

void pcx_reset();
void listing_reset();

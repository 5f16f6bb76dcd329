/*
 * Gives the file readers and writers DOS memory blocks, transfers that count as failed unless
 * every byte moved, and saving through a temporary file. A save calls begin_replace, writes to the
 * handle it opened, then ends with either finish_replace or abandon_replace, which close that
 * handle and set it to -1. The target's name is touched only by the rename in finish_replace, so
 * an error before that leaves the old file alone.
 */
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "files/files.h"
#include "files/files_internal.h"
#include "graphics/graphics.h"
#include "platform/dos.h"
#include "platform/pc.h"

work_buffer get_buffer(uint16_t bytes) {
  work_buffer b{0, nullptr};
  // DOS allocates in 16-byte paragraphs, so the size is rounded up: 100 bytes give 115 / 16 = 7
  // paragraphs.
  uint16_t paragraphs = uint16_t((bytes + 15) / 16);
  if (dos::alloc(paragraphs, &b.segment) != dos::ok) return {0, nullptr};
  b.data = pc::far_ptr(b.segment, 0);
  return b;
}

void release_buffer(work_buffer* buffer) {
  if (buffer->data) dos::free(buffer->segment);
  *buffer = {0, nullptr};
}

bool write_bytes(int handle, const void* data, uint16_t n) {
  uint16_t written = 0;
  // DOS reports success with a smaller count when the disk is full, so the count is compared as
  // well.
  return dos::write(handle, data, n, &written) == dos::ok && written == n;
}

bool read_bytes(int handle, void* data, uint16_t n) {
  uint16_t got = 0;
  return dos::read(handle, data, n, &got) == dos::ok && got == n;
}

// The temporary names tried, in the target's directory.
static const int temp_names = 100;

// Deletes the temporary files in the directory that no running save owns:
// what a run that ended mid-save left behind (DOS refuses to delete a file
// another process is writing).
static void remove_leftovers(const char* name, size_t dir) {
  char pattern[272];
  snprintf(pattern, sizeof pattern, "%.*sQZXTMP??.$$$", int(dir), name);
  dos::find_t f;
  for (int rc = dos::find_first(pattern, 0, &f); rc == dos::ok; rc = dos::find_next(&f)) {
    char path[272];
    snprintf(path, sizeof path, "%.*s%s", int(dir), name, f.name);
    dos::unlink(path);
  }
}

// The length check also bounds the temporary name: at most 255 directory characters, 12 for the
// name and the terminator make 268, within the 272 of temp.
bool begin_replace(const char* name, replacement* r) {
  size_t length = strlen(name);
  if (length >= sizeof r->target) return false;
  memcpy(r->target, name, length + 1);
  r->handle = -1;

  uint8_t attr = 0;
  if (dos::get_attributes(name, &attr) == dos::ok &&
      (attr & (dos::attr_read_only | dos::attr_directory)))
    return false;

  // Finds the length of the directory part, separator included: C:\ART\A.QZX gives 7. A bare name
  // gives 0, which puts the temporary file in the current directory.
  size_t dir = length;
  while (dir > 0 && name[dir - 1] != '\\' && name[dir - 1] != '/' && name[dir - 1] != ':') dir--;
  remove_leftovers(name, dir);
  for (int k = 0; k < temp_names; k++) {
    snprintf(r->temp, sizeof r->temp, "%.*sQZXTMP%02d.$$$", int(dir), name, k);
    uint8_t unused;
    if (dos::get_attributes(r->temp, &unused) == dos::ok) continue;  // taken
    int rc = dos::create(r->temp, 0, &r->handle);
    if (rc == dos::ok) return true;
    r->handle = -1;
    if (rc != dos::err_sharing_violation) return false;  // else another save's
  }
  return false;
}

void abandon_replace(replacement* r) {
  if (r->handle >= 0) dos::close(r->handle);
  r->handle = -1;
  dos::unlink(r->temp);
}

int16_t finish_replace(replacement* r, int16_t close_failed) {
  int closed = dos::close(r->handle);
  r->handle = -1;
  // A failed close counts as a failed write, and the target is not replaced.
  if (closed != dos::ok) {
    dos::unlink(r->temp);
    return close_failed;
  }
  if (dos::rename(r->temp, r->target) != dos::ok) {
    dos::unlink(r->temp);
    return file_not_opened;
  }
  return file_done;
}

// Twin of src/formats/page_file.cpp (qzx-convert's); tests/convert/roundtrip.py ties them.
// The page image file: a 12-byte magic, the 768-byte palette and the four
// 16,000-byte plane images of one page.
#include "files/files.h"
#include "files/files_internal.h"
#include "graphics/graphics.h"
#include "platform/dos.h"
#include "platform/pc.h"

static const uint8_t page_magic[12] = {'Q', 'Z', 'X', '3', '.', '1', ' ', 'F', 'i', 'l', 'e', 0x1A};
static const uint16_t plane_bytes = 16000;
static const uint16_t palette_bytes = 768;

// Pages lie 16,384 bytes apart, more than the 16,000 of a plane image, so they do not overlap;
// page 3 ends at 0xC000 + 15,999, still within 16 bits.
static uint16_t page_base(int16_t page) { return uint16_t(page * 0x4000); }

page_status write_page_file(const char* name, int16_t page) {
  // The plane buffer is taken before the replacement begins, so running out of memory here creates
  // no temporary file.
  work_buffer plane = get_buffer(plane_bytes);
  if (!plane.data) return page_no_plane_buffer;
  replacement file;
  if (!begin_replace(name, &file)) {
    release_buffer(&plane);
    return page_not_opened;
  }
  // Each later step runs only while the status is page_done, so the first failure is the one
  // returned and also decides between finishing and abandoning the file.
  page_status status = page_done;
  if (!write_bytes(file.handle, page_magic, sizeof page_magic)) status = page_magic_failed;
  if (status == page_done) {
    work_buffer palette = get_buffer(palette_bytes);
    if (!palette.data) {
      status = page_no_palette_buffer;
    } else {
      read_palette(palette.data);
      if (!write_bytes(file.handle, palette.data, palette_bytes)) status = page_palette_failed;
      release_buffer(&palette);
    }
  }
  // The planes are stored one after another, 0 to 3; the 64,000 pixels of a 320x200 page make
  // 16,000 bytes in each.
  for (int16_t p = 0; status == page_done && p < 4; p++) {
    select_read_plane(p);
    uint16_t base = page_base(page);
    for (uint16_t k = 0; k < plane_bytes; k++) plane.data[k] = pc::vga_read(uint16_t(base + k));
    if (!write_bytes(file.handle, plane.data, plane_bytes)) status = page_plane_failed;
  }
  if (status == page_done)
    status = page_status(finish_replace(&file, page_plane_failed));
  else
    abandon_replace(&file);
  release_buffer(&plane);
  return status;
}

// Works directly on the palette and the page: a failure part way keeps what was already loaded, so
// the caller cannot count on the old picture after an error.
page_status read_page_file(const char* name, int16_t page) {
  work_buffer plane = get_buffer(plane_bytes);
  if (!plane.data) return page_not_opened;
  int handle;
  if (dos::open(name, 0, &handle) != dos::ok) {
    release_buffer(&plane);
    return page_not_opened;
  }
  page_status status = page_done;
  uint8_t magic[sizeof page_magic];  // read past, never compared
  if (!read_bytes(handle, magic, sizeof magic)) status = page_magic_failed;
  if (status == page_done) {
    work_buffer palette = get_buffer(palette_bytes);
    if (!palette.data || !read_bytes(handle, palette.data, palette_bytes)) {
      status = page_palette_failed;
    } else {
      load_palette(palette.data);
    }
    // Reached with or without a buffer; release_buffer frees nothing when data is null.
    release_buffer(&palette);
  }
  for (int16_t p = 0; status == page_done && p < 4; p++) {
    select_write_plane(p);
    // A plane is read whole before its first byte goes to video memory, so a file that ends early
    // never shows part of a plane.
    if (!read_bytes(handle, plane.data, plane_bytes)) {
      status = page_plane_failed;
      break;
    }
    uint16_t base = page_base(page);
    for (uint16_t k = 0; k < plane_bytes; k++) pc::vga_write(uint16_t(base + k), plane.data[k]);
  }
  dos::close(handle);
  release_buffer(&plane);
  return status;
}

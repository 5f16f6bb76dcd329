// Twin of src/formats/pcx.cpp (qzx-convert's); tests/convert/roundtrip.py ties them.
// PCX import and export: 320x200, 8 bits per pixel, one plane, run-length
// encoded rows, a 256-colour palette after the 0x0C marker.
#include <cstring>

#include "files/files.h"
#include "files/files_internal.h"
#include "graphics/graphics.h"
#include "platform/dos.h"

static const uint16_t palette_bytes = 768;
static const uint16_t stream_bytes = 512;

// The header buffer the two routines share, and the small byte streams that
// carry the image data to and from the file.
static struct {
  uint8_t header[128];
  struct {
    int handle;
    uint16_t used;
    uint8_t bytes[stream_bytes];
  } out;
  struct {
    int handle;
    uint16_t have, next;
    uint8_t bytes[stream_bytes];
  } in;
} pcx;

void pcx_reset() { memset(&pcx, 0, sizeof pcx); }

static void put_word(uint8_t* at, uint16_t value) {
  at[0] = uint8_t(value & 0xFF);
  at[1] = uint8_t(value >> 8);
}

static void fill_header() {
  uint8_t* h = pcx.header;
  memset(h, 0, sizeof pcx.header);
  h[0] = 0x0A;  // manufacturer
  h[1] = 5;     // version
  h[2] = 1;     // run-length encoding
  h[3] = 8;     // bits per pixel
  put_word(h + 8, 319);
  put_word(h + 10, 199);
  h[65] = 1;  // colour planes
  put_word(h + 66, 320);
  put_word(h + 68, 1);  // palette type
}

static bool flush_out() {
  bool ok = pcx.out.used == 0 || write_bytes(pcx.out.handle, pcx.out.bytes, pcx.out.used);
  pcx.out.used = 0;
  return ok;
}

static bool put_byte(uint8_t b) {
  if (pcx.out.used == stream_bytes && !flush_out()) return false;
  pcx.out.bytes[pcx.out.used++] = b;
  return true;
}

// The image data of one row; pcx_written or the status of the write that failed.
static pcx_write_status encode_row(const uint8_t* row) {
  int x = 0;
  while (x < 320) {
    uint8_t c = row[x];
    int n = 1;
    while (n < 63 && x + n < 320 && row[x + n] == c) n++;
    if (n == 1 && c < 0xC0) {
      if (!put_byte(c)) return pcx_literal_failed;
    } else if (!put_byte(uint8_t(0xC0 + n)) || !put_byte(c)) {
      return pcx_run_failed;
    }
    x += n;
  }
  return pcx_written;
}

pcx_write_status write_pcx(const char* name, int16_t page) {
  fill_header();
  replacement file;
  if (!begin_replace(name, &file)) return pcx_not_created;
  if (!write_bytes(file.handle, pcx.header, sizeof pcx.header)) {
    abandon_replace(&file);
    return pcx_header_failed;
  }
  int16_t entry_page = draw_page;
  select_draw_page(page);
  work_buffer row = get_buffer(320);
  pcx_write_status status = row.data ? pcx_written : pcx_header_failed;
  pcx.out.handle = file.handle;
  pcx.out.used = 0;
  for (int16_t y = 0; status == pcx_written && y < 200; y++) {
    for (int16_t x = 0; x < 320; x++) row.data[x] = uint8_t(get_pixel(x, y));
    status = encode_row(row.data);
  }
  release_buffer(&row);
  if (status == pcx_written && (!put_byte(0x0C) || !flush_out())) status = pcx_run_failed;
  if (status == pcx_written) {
    work_buffer palette = get_buffer(palette_bytes);
    if (!palette.data) {
      status = pcx_run_failed;
    } else {
      read_palette(palette.data);
      for (uint16_t k = 0; k < palette_bytes; k++) palette.data[k] = uint8_t(palette.data[k] << 2);
      if (!write_bytes(file.handle, palette.data, palette_bytes)) status = pcx_palette_failed;
      release_buffer(&palette);
    }
  }
  pcx.out.used = 0;
  if (status == pcx_written)
    status = pcx_write_status(finish_replace(&file, pcx_palette_failed));
  else
    abandon_replace(&file);
  select_draw_page(entry_page);
  return status;
}

// The next byte of the image data; false at a read error or the file's end.
static bool get_byte(uint8_t* b) {
  if (pcx.in.next == pcx.in.have) {
    pcx.in.next = pcx.in.have = 0;
    if (dos::read(pcx.in.handle, pcx.in.bytes, stream_bytes, &pcx.in.have) != dos::ok ||
        pcx.in.have == 0) {
      pcx.in.have = 0;
      return false;
    }
  }
  *b = pcx.in.bytes[pcx.in.next++];
  return true;
}

// Header and palette; the file is left at the start of the image data.
static pcx_read_status read_head(int handle) {
  if (!read_bytes(handle, pcx.header, sizeof pcx.header)) return pcx_header_short;
  // A 24-bit file has 8 bits per pixel in each of 3 planes: refused too, so
  // that its image data is never taken for palette indices.
  if (pcx.header[3] != 8 || pcx.header[2] != 1 || pcx.header[65] != 1) return pcx_not_8bit;
  uint32_t length = 0, at = 0;
  if (dos::seek(handle, 0, 2, &length) != dos::ok || length < 769) return pcx_no_palette;
  uint8_t marker = 0;
  if (dos::seek(handle, int32_t(length - 769), 0, &at) != dos::ok ||
      !read_bytes(handle, &marker, 1) || marker != 0x0C)
    return pcx_no_palette;
  work_buffer palette = get_buffer(palette_bytes);
  if (!palette.data) return pcx_no_palette;
  if (!read_bytes(handle, palette.data, palette_bytes) ||
      dos::seek(handle, 128, 0, &at) != dos::ok) {
    release_buffer(&palette);
    return pcx_no_palette;
  }
  for (uint16_t k = 0; k < palette_bytes; k++) palette.data[k] = uint8_t(palette.data[k] >> 2);
  load_palette(palette.data);
  release_buffer(&palette);
  return pcx_read_done;
}

// Every row is 320 pixels; a run that reaches past a row's end is cut there.
static pcx_read_status decode_image(int16_t op) {
  int16_t x = 0, y = 0;
  while (y < 200) {
    uint8_t b;
    if (!get_byte(&b)) return pcx_image_short;
    if (b >= 0xC0) {
      int16_t n = int16_t(b - 0xC0);
      uint8_t v;
      if (!get_byte(&v)) return pcx_run_short;
      if (n >= 1) {
        int16_t last = int16_t(x + n - 1 > 319 ? 319 : x + n - 1);
        draw_hline(x, y, last, v, op);
      }
      x = int16_t(x + n);
    } else {
      put_pixel(x, y, b, op);
      x++;
    }
    if (x > 319) {
      x = 0;
      y++;
    }
  }
  return pcx_read_done;
}

pcx_read_status read_pcx(const char* name, int16_t page, int16_t op) {
  int handle;
  if (dos::open(name, 0, &handle) != dos::ok) return pcx_not_opened;
  pcx_read_status status = read_head(handle);
  if (status == pcx_read_done) {
    int16_t entry_page = draw_page;
    select_draw_page(page);
    pcx.in.handle = handle;
    pcx.in.have = pcx.in.next = 0;
    status = decode_image(op);
    pcx.in.have = pcx.in.next = 0;
    select_draw_page(entry_page);
  }
  dos::close(handle);
  return status;
}

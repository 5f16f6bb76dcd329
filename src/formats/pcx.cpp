// Twin of src/files/pcx.cpp (the editor's); tests/convert/roundtrip.py ties them.
// PCX with 8 bits in one plane: a 128-byte header, run-length encoded rows
// and a 256-colour palette after the byte 0x0C at the end of the file.
#include <algorithm>
#include <cstring>
#include <string>

#include "formats/formats.h"

namespace formats {

namespace {
constexpr size_t header_bytes = 128, tail_bytes = 769;

unsigned word(Input d, size_t at) { return unsigned(d[at]) | unsigned(d[at + 1]) << 8; }

void put_word(uint8_t* at, unsigned v) {
  at[0] = uint8_t(v & 0xFF);
  at[1] = uint8_t(v >> 8);
}

void encode_row(const uint8_t* row, int width, Bytes& out) {
  int x = 0;
  while (x < width) {
    uint8_t c = row[x];
    int n = 1;
    while (n < 63 && x + n < width && row[x + n] == c) n++;
    if (n == 1 && c < 0xC0) {
      out.push_back(c);
    } else {
      out.push_back(uint8_t(0xC0 + n));
      out.push_back(c);
    }
    x += n;
  }
}
}  // namespace

Bytes write_pcx(const Picture& sheet) {
  Bytes out(header_bytes, 0);
  uint8_t* h = out.data();
  h[0] = 0x0A;  // manufacturer
  h[1] = 5;     // version
  h[2] = 1;     // run-length encoding
  h[3] = 8;     // bits per pixel
  put_word(h + 8, unsigned(sheet.width - 1));
  put_word(h + 10, unsigned(sheet.height - 1));
  h[65] = 1;  // planes
  put_word(h + 66, unsigned(sheet.width));
  put_word(h + 68, 1);  // palette type
  out.reserve(header_bytes + size_t(sheet.width) * size_t(sheet.height) + tail_bytes);
  for (int y = 0; y < sheet.height; y++)
    encode_row(sheet.pixels.data() + size_t(y) * size_t(sheet.width), sheet.width, out);
  out.push_back(0x0C);
  // As the editor writes it: each 6-bit value times 4.
  for (uint8_t v : sheet.palette) out.push_back(uint8_t(v << 2));
  return out;
}

Picture read_pcx(Input data, Notes& notes) {
  if (data.size() < header_bytes) throw Error("truncated PCX header");
  if (data[2] != 1) throw Error("PCX encoding " + std::to_string(data[2]) + " is not run-length");
  if (data[3] != 8 || data[65] != 1)
    throw Error("PCX with " + std::to_string(data[3]) + " bits per pixel in " +
                std::to_string(data[65]) + " planes: only 8 bits in one plane are read");
  if (data.size() < tail_bytes || data[data.size() - tail_bytes] != 0x0C)
    throw Error("PCX without a 256-colour palette at its end");
  unsigned x0 = word(data, 4), y0 = word(data, 6), x1 = word(data, 8), y1 = word(data, 10);
  if (x1 < x0 || y1 < y0)
    throw Error("PCX header gives an empty picture (" + std::to_string(x0) + "," +
                std::to_string(y0) + " to " + std::to_string(x1) + "," + std::to_string(y1) + ")");
  int width = int(x1 - x0 + 1), height = int(y1 - y0 + 1);
  check_size("PCX", width, height);
  // Rows are the header's bytes per line long (the width when it gives less).
  int row_bytes = std::max(int(word(data, 66)), width);
  // Every code pair covers at most 63 bytes of a row: a shorter file cannot
  // hold the picture.
  size_t least = size_t(height) * size_t((row_bytes + 62) / 63) * 2;
  if (least > data.size() - header_bytes)
    throw Error("truncated PCX image data (" + std::to_string(width) + "x" +
                std::to_string(height) + " in " + std::to_string(data.size()) + " bytes)");

  Picture p = blank(width, height);
  p.kind = "PCX 8-bit";
  std::vector<uint8_t> row(static_cast<size_t>(row_bytes));
  size_t at = header_bytes;
  int y = 0;
  auto next = [&] {
    if (at >= data.size())
      throw Error("truncated PCX image data (row " + std::to_string(y) + " of " +
                  std::to_string(height) + ")");
    return data[at++];
  };
  for (; y < height; y++) {
    int x = 0;
    while (x < row_bytes) {
      uint8_t b = next();
      if (b >= 0xC0) {
        uint8_t v = next();
        int n = b - 0xC0;
        // A run reaching past the row's end is cut there.
        int last = std::min(x + n, row_bytes);
        std::memset(row.data() + x, v, size_t(last - x));
        x += n;
      } else {
        row[size_t(x++)] = b;
      }
    }
    std::memcpy(p.pixels.data() + size_t(y) * size_t(width), row.data(), size_t(width));
  }
  const uint8_t* pal = data.data() + data.size() - 768;
  for (int k = 0; k < 256; k++) put_eight(p.palette, k, pal + 3 * k, notes);
  return p;
}

}  // namespace formats

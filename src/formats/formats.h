// Picture and palette formats of qzx-convert: the page image file, PCX, PNG,
// GIF, palette files, C source and raw exports. Works on bytes in memory; the
// caller reads and writes the files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace formats {

constexpr int sheet_width = 320, sheet_height = 200;

using Bytes = std::vector<uint8_t>;
using Input = std::span<const uint8_t>;
// 256 entries of red, green and blue, 6-bit values (0 to 63) as the DAC holds them.
using Palette = std::array<uint8_t, 768>;

// A damaged, unsupported or refused input, or an output that cannot be made.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Warnings of one conversion; with strict set, a warning is an Error.
struct Notes {
  bool strict = false;
  std::vector<std::string> warnings;
  void warn(const std::string& what);
};

// Colour indices, row-major, with their palette.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  Palette palette{};
  std::string kind;           // how the file stored it, for --info
  int palette_entries = 256;  // entries the file gave

  uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint8_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture blank(int width, int height);

// Colour rule: a 6-bit value is shown as round(v * 255 / 63) and an 8-bit
// value is read as v >> 2.
uint8_t to_eight(uint8_t six);
// Whether an 8-bit value is what x * 4, bit replication or rounding makes
// from its 6-bit value v >> 2.
bool canonical(uint8_t eight);
// Entry `entry` of an 8-bit palette into `palette`, with a warning for a
// value no known rule makes.
void put_eight(Palette& palette, int entry, const uint8_t rgb[3], Notes& notes);

// Readers. Each refuses a damaged or unsupported file with an Error.
Picture read_page_file(Input data, Notes& notes);
Picture read_pcx(Input data, Notes& notes);
Picture read_png(Input data, Notes& notes);
Palette read_raw_palette(Input data);
Palette read_jasc_palette(Input data, Notes& notes, int* entries);
Palette read_gimp_palette(Input data, Notes& notes, int* entries);

// Writers of whole sheets (320x200).
Bytes write_page_file(const Picture& sheet);
Bytes write_pcx(const Picture& sheet);
// Any size, indexed 8-bit with all 256 entries.
Bytes write_png(const Picture& picture);
// One frame is a still picture; more make an animation that loops forever,
// each frame shown for delay_ms. Frames have one size and share the first
// frame's palette.
Bytes write_gif(const std::vector<Picture>& frames, int delay_ms);
Bytes write_raw_palette(const Palette& palette);
Bytes write_jasc_palette(const Palette& palette);
Bytes write_gimp_palette(const Palette& palette, const std::string& name);

// Raw and C exports of one or more equal-sized pictures.
struct Export {
  std::vector<Picture> items;
  bool planar = false;  // four planes; plane p holds the columns x with x mod 4 = p
  int mask = -1;        // colour of the AND mask (0 to 255), -1 for none
};
// The bytes of one item in the export's layout, and its mask when asked.
Bytes layout_bytes(const Export& e, const Picture& item, bool mask);
Bytes write_raw(const Export& e);
Bytes write_c_source(const Export& e, const std::string& symbol, bool header);
bool valid_symbol(const std::string& symbol);

// Regions of a picture.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};
// The picture the rectangles refer to: the input at the top left of an area
// at least as large as the sheet, the rest colour 0.
Picture canvas(const Picture& input);
// The whole sheet: the input at the top left, refused when larger.
Picture to_sheet(const Picture& input);
// Refuses a region outside the picture or larger than the sheet.
void check_region(const Picture& picture, Rect r);
Picture crop(const Picture& picture, Rect r);
// Cells of cw x ch in row order over the rectangle; count < 0 keeps all.
std::vector<Rect> cells(Rect area, int cw, int ch, int count);
// Pictures side by side, left to right.
Picture strip(const std::vector<Picture>& frames);

}  // namespace formats

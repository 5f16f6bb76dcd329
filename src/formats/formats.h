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

// A colour cycling range: entries first to last (first < last) rotated one
// step every ms milliseconds. Forward, each entry takes the colour of the one
// below it (the last's colour goes to the first); reversed, the other way.
struct CycleRange {
  int first = 0, last = 0;
  int ms = 100;
  bool reverse = false;
  bool active = true;
  bool operator==(const CycleRange&) const = default;
};
constexpr size_t max_cycles = 16;
// The palette after `steps` steps of the active ranges, in order.
Palette cycled(const Palette& palette, const std::vector<CycleRange>& ranges,
               const std::vector<long>& steps);

// Colour indices, row-major, with their palette.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  Palette palette{};
  std::string kind;                // how the file stored it, for --info
  int palette_entries = 256;       // entries the file gave
  std::vector<CycleRange> cycles;  // as the file gave them

  uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint8_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture blank(int width, int height);

// One full turn of the active ranges as frames of the picture with rotated
// palettes, delay_ms apart (hundredths of a second, as GIF keeps them).
constexpr long max_cycle_frames = 1024;
std::vector<Picture> cycle_frames(const Picture& picture, const std::vector<CycleRange>& ranges,
                                  int* delay_ms);

// The largest picture any reader takes: 8192 pixels a side, 16 M pixels.
constexpr int max_side = 8192;
constexpr long max_pixels = 16L << 20;
// Refuses a picture over the limits, named by its kind ("PCX"), before
// anything of its size is allocated.
void check_size(const std::string& kind, long width, long height);

// Colour rule: a 6-bit value is shown as round(v * 255 / 63) and an 8-bit
// value is read as v >> 2.
uint8_t to_eight(uint8_t six);
// Whether an 8-bit value is what x * 4, bit replication or rounding makes
// from its 6-bit value v >> 2.
bool canonical(uint8_t eight);
// Entry `entry` of an 8-bit palette into `palette`, with a warning for a
// value no known rule makes.
void put_eight(Palette& palette, int entry, const uint8_t rgb[3], Notes& notes);

// The lines of a text file (LF or CR LF), read one at a time so that only
// the current line is held; a file has at least one line.
class Lines {
 public:
  explicit Lines(Input data) : data_(data) {}
  // The next line, carriage returns left out; false after the last.
  bool next(std::string& line);
  // The number of the line last given, from 1.
  size_t number() const { return number_; }

 private:
  Input data_;
  size_t at_ = 0, number_ = 0;
  bool done_ = false;
};
// A piece of a file's text for a message: at most 40 characters, cut with "...".
std::string excerpt(const std::string& text);

// A zlib (or gzip) stream that inflates to exactly `want` bytes, into out;
// false when it is damaged or holds more or fewer.
bool inflate_exactly(Input in, bool gzip, size_t want, Bytes& out);

// RGBA pixels (8 bits each, the picture's size) as indices into a palette in
// ascending RGB order, the fully transparent colour first; more than 256
// colours are refused, partly transparent pixels taken as opaque (a warning).
void index_colours(const Bytes& rgba, Picture& p, Notes& notes);

// Readers. Each refuses a damaged or unsupported file with an Error.
Picture read_page_file(Input data, Notes& notes);
Picture read_pcx(Input data, Notes& notes);
Picture read_png(Input data, Notes& notes);
Palette read_raw_palette(Input data);
Palette read_jasc_palette(Input data, Notes& notes, int* entries);
Palette read_gimp_palette(Input data, Notes& notes, int* entries);
// One RRGGBB a line (a leading # allowed, other # lines are comments).
Palette read_hex_palette(Input data, Notes& notes, int* entries);
// 768 bytes of 8-bit RGB, or 772 with a colour count (and transparent index).
Palette read_act_palette(Input data, Notes& notes, int* entries);

// Deluxe Paint's IFF pictures: ILBM (planar, 1 to 8 planes) and the DOS
// PBM form (chunky), uncompressed or ByteRun1, with CMAP and the cycling
// ranges of CRNG and CCRT chunks.
Picture read_lbm(Input data, Notes& notes);
bool is_iff_picture(Input data);
// Any size; ByteRun1, all 256 entries, a CRNG chunk for each range.
Bytes write_lbm(const Picture& picture, const std::vector<CycleRange>& cycles, bool planar);

// Aseprite .ase/.aseprite: indexed, grey or RGBA sprites, the visible layers
// flattened (normal blending only) frame by frame; frame `frame` (from 0),
// or with frame < 0 every frame in cells of the sprite's size, in rows of
// 320 / width (at least one).
Picture read_aseprite(Input data, Notes& notes, int frame);
bool is_aseprite(Input data);

// Writers of whole sheets (320x200).
Bytes write_page_file(const Picture& sheet);
Bytes write_pcx(const Picture& sheet);
// Any size, indexed 8-bit with all 256 entries.
Bytes write_png(const Picture& picture);
// One frame is a still picture; more make an animation that loops forever,
// each frame shown for delay_ms. Frames have one size; a frame whose palette
// is not the first's carries its own.
Bytes write_gif(const std::vector<Picture>& frames, int delay_ms);
Bytes write_raw_palette(const Palette& palette);
Bytes write_jasc_palette(const Palette& palette);
Bytes write_gimp_palette(const Palette& palette, const std::string& name);
Bytes write_hex_palette(const Palette& palette);
Bytes write_act_palette(const Palette& palette);
// The nearest entry to an RGB colour (6-bit values) among entries first to
// first + count - 1: the smallest sum of the squared differences of red,
// green and blue, the lowest index on a tie.
int nearest_entry(const Palette& palette, int first, int count, const uint8_t rgb[3]);

struct TileMap;

// Raw and C exports of one or more equal-sized pictures.
struct Export {
  std::vector<Picture> items;
  bool planar = false;           // four planes; plane p holds the columns x with x mod 4 = p
  int mask = -1;                 // colour of the AND mask (0 to 255), -1 for none
  const TileMap* map = nullptr;  // C output: the map of the tiles in items
};
// The bytes of one item in the export's layout, and its mask when asked.
Bytes layout_bytes(const Export& e, const Picture& item, bool mask);
Bytes write_raw(const Export& e);
Bytes write_c_source(const Export& e, const std::string& symbol, bool header);
// NASM source: a label per picture and mask, db rows; assembled with
// nasm -f bin it gives the bytes of write_raw, and the palette after them
// when SYMBOL_PALETTE is defined.
Bytes write_nasm(const Export& e, const std::string& symbol);
bool valid_symbol(const std::string& symbol);

// A picture cut into tiles: the distinct tiles, and the map of the picture
// in tile indices (from 0), with Tiled's flip bits where a tile is shown mirrored.
constexpr uint32_t tile_flip_across = 0x80000000u, tile_flip_down = 0x40000000u;
constexpr uint32_t tile_flips = tile_flip_across | tile_flip_down | 0x20000000u;
struct TileMap {
  int tile_w = 0, tile_h = 0, columns = 0, rows = 0;  // the map's size in tiles
  std::vector<Picture> tiles;
  std::vector<uint32_t> cells;  // row-major
};
// Whole tiles from the top left (a warning names the edge left out); with
// flips, a tile that is a mirror image of a kept one is that one mirrored.
TileMap cut_tiles(const Picture& area, int tile_w, int tile_h, bool flips, Notes& notes);
// The tiles in rows of 320 / tile_w (fewer when there are fewer tiles).
Picture tile_set(const TileMap& map, const Palette& palette);
// A Tiled map over the tile set stored as `image` beside it.
Bytes write_tmx(const TileMap& map, const Picture& set, const std::string& image,
                const std::string& name);
// The map's tile indices, a row a line, as Tiled's CSV layer data (from 0).
Bytes write_map_csv(const TileMap& map);

// A Tiled map read back: its layers of cells (tile set ids from first_gid,
// 0 for none, with the flip bits) over one tile set image.
struct TmxMap {
  int tile_w = 0, tile_h = 0, columns = 0, rows = 0;
  uint32_t first_gid = 1;
  int set_columns = 0, spacing = 0, margin = 0;  // the tile set image's layout
  int tile_count = 0;                            // its tiles; 0: as many as it holds
  std::string image;                             // its file, as the map names it
  std::vector<std::vector<uint32_t>> layers;
  std::vector<bool> visible;
};
// An orthogonal TMX map of one embedded tile set, its layers as CSV or
// base64 (raw, zlib or gzip).
TmxMap read_tmx(Input data);
// A CSV map (tiles from 0, -1 for none, flip bits kept) of tiles of tile_w x tile_h.
TmxMap read_map_csv(Input data, int tile_w, int tile_h);
// The visible layers drawn in order from the tile set picture, flips
// applied; a cell without a tile is colour 0. Tiles are opaque.
Picture draw_tile_map(const TmxMap& map, const Picture& set);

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

// Bitmap fonts: glyphs of width x height, each row (width + 7) / 8 bytes,
// the leftmost pixel in the most significant bit.
struct Font {
  int width = 0, height = 0;
  std::vector<Bytes> glyphs;
  std::string kind;  // how the file stored it, for --info
  int row_bytes() const { return (width + 7) / 8; }
  bool bit(size_t glyph, int x, int y) const;
  void set(size_t glyph, int x, int y);
};
// The raw font a VGA program hands the BIOS: 256 glyphs of 8 x H (8 to 16),
// one byte a row.
Font read_fnt(Input data);
Bytes write_fnt(const Font& font);
// PSF 1 or 2 in, PSF 2 out (no Unicode table).
bool is_psf(Input data);
Font read_psf(Input data, Notes& notes);
Bytes write_psf(const Font& font);
// BDF: glyph k is the character of encoding k.
Font read_bdf(Input data, Notes& notes);
Bytes write_bdf(const Font& font, const std::string& name);
// One glyph a cell, in rows of 320 / width cells from the top left: set bits
// in `ink`, the rest `background`; the text screen's 16 colours.
Picture font_sheet(const Font& font, int ink, int background);
// The cells as glyphs: a bit is set where the pixel is not `background`.
Font font_of(const std::vector<Picture>& cells, int background);

}  // namespace formats

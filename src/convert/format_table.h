// The formats qzx-convert knows: one entry each, with its names, how it is
// read and written, and which options it takes. The option parser, the help
// text and the converter all read this one table.
#pragma once

#include <string>
#include <vector>

#include "formats/formats.h"

namespace convert {

// clang-format off
enum class Format {
  none, qzx, pcx, png, gif, pal, jasc, gpl, hex, act, c, h, bin, asm_source, fnt, psf, bdf,
  tmx, csv, lbm, ilbm, aseprite
};
// clang-format on

struct Options;

// What a reader gives: a picture, or only a palette.
struct Loaded {
  formats::Picture picture;
  bool has_pixels = true;
};

// One file a writer makes; the first is the output named on the command line.
struct Written {
  std::string path;
  formats::Bytes bytes;
};

// What a writer works from: the input, the output's name and the options.
struct Job {
  const Loaded& in;
  const std::string& output;
  const Options& o;
  formats::Notes& notes;
  const std::string& input;  // the input's name ("-": standard input)
  // The pictures the options ask for (the sheet, a region, cells or frames).
  std::vector<formats::Picture> items() const;
  // The picture or its --rect, at any size within the readers' limits.
  formats::Picture area() const;
};
// The input cut into the tiles of --tiles.
formats::TileMap tiles_of(const formats::Picture& area, const Options& o, formats::Notes& notes);

// The options a format takes, as flags.
enum Takes : unsigned {
  takes_region = 1,     // --rect
  takes_cells = 2,      // --cells, --count
  takes_frames = 4,     // --frames: many pictures in one file
  takes_layout = 8,     // --layout, --mask
  takes_name = 16,      // --name, any text
  takes_symbol = 1024,  // --name, a C symbol
  palette_only = 32,    // writes the palette alone
  takes_tiles = 64,     // --tiles, --flips
  needs_tiles = 128,    // a tile map: --tiles is required
  needs_cells = 256,    // a font: --cells is required
  writes_beside = 512,  // also writes a file beside the output (a tile set)
  takes_cycles = 2048,  // --cycle
};

struct FormatEntry {
  Format id;
  const char* name;                     // for --from and --to
  std::vector<const char*> extensions;  // the first is the one a batch writes
  const char* title;
  const char* magic;  // where entries share an extension: how a file of this one begins
  // null: write only
  // path: the input's name, for files beside it (a map's tile set)
  Loaded (*read)(formats::Input data, formats::Notes& notes, const Options& o,
                 const std::string& path);
  std::vector<Written> (*write)(const Job& job);  // null: read only
  unsigned takes;
  const char* group;  // the help text's heading
};

const std::vector<FormatEntry>& format_table();
const FormatEntry& entry(Format f);
// The format a name (qzx, png, jasc, ...) stands for; none if unknown.
Format format_named(const std::string& name);
// The format of a path from its extension; none if unknown. With the file's
// first bytes, picks among formats that share the extension.
Format format_of_path(const std::string& path, formats::Input start = {});
// A format that shares its extension with others: the one whose magic the
// file's first bytes show (a .pal that begins as a JASC palette is one).
Format refine(Format f, formats::Input start);
// The extensions of the formats that take `flag`, for messages: ".c, .h and .bin".
std::string extensions_taking(unsigned flag);

}  // namespace convert

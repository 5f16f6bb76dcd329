// The command line of qzx-convert.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert/format_table.h"
#include "formats/formats.h"

namespace convert {

struct Options {
  enum class Mode { convert, batch, info, help, version } mode = Mode::convert;
  Format from = Format::none, to = Format::none;
  std::string dir;
  std::vector<std::string> files;
  std::optional<formats::Rect> rect;
  int cell_w = 0, cell_h = 0;  // 0: no cells
  int count = -1;
  std::vector<formats::Rect> frames;
  int delay_ms = 100;
  bool planar = false;
  int mask = -1;
  std::string name;
  bool strict = false;
  int jobs = 0;                // 0: one per core
  bool quiet = false;          // -q: no warnings, no summary
  bool force = false;          // replace read-only outputs
  bool no_clobber = false;     // -n: never replace an output
  bool watch = false;          // convert again whenever an input is saved
  int tile_w = 0, tile_h = 0;  // --tiles; 0: none
  bool flips = false;          // tiles: mirror images are one tile
  std::string palette;         // --palette FILE
  int palette_start = 0;
  bool remap = false;
  int ink = 15, background = 0;             // fonts: the colours of set and clear bits
  std::vector<formats::CycleRange> cycles;  // --cycle
  int frame = -1;                           // --frame: an Aseprite input's frame; -1: all
};

// Parses and checks the arguments; on a usage error prints it and gives
// nothing (the program then exits with status 2).
std::optional<Options> parse_options(int argc, char** argv);
void print_help();

}  // namespace convert

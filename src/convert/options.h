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
  int jobs = 0;  // 0: one per core
};

// Parses and checks the arguments; on a usage error prints it and gives
// nothing (the program then exits with status 2).
std::optional<Options> parse_options(int argc, char** argv);
void print_help();

}  // namespace convert

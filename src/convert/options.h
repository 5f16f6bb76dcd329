// The command line of qzx-convert.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/formats.h"

namespace convert {

enum class Format { none, qzx, pcx, png, gif, pal, jasc, gpl, c, h, bin };

// The format a name (qzx, png, jasc, ...) stands for; none if unknown.
Format format_named(const std::string& name);
// The format of a path from its extension; none if unknown.
Format format_of_path(const std::string& path);
std::string extension_of(Format f);
std::string format_title(Format f);
bool is_palette(Format f);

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

// Parses the arguments; on a usage error prints it and returns exit status 2
// through `status`, otherwise leaves `status` at 0.
Options parse_options(int argc, char** argv, int* status);
void print_help();

}  // namespace convert

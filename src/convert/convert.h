// One conversion of qzx-convert, and the file summary of --info.
#pragma once

#include <string>
#include <vector>

#include "convert/options.h"

namespace convert {

struct Outcome {
  bool ok = false;
  std::string error;  // the reason when not ok
  std::vector<std::string> warnings;
};

// Converts `input` into `output` as the options say.
Outcome convert_file(const std::string& input, const std::string& output, const Options& o);
// One line about the file (or the reason it cannot be read).
Outcome describe_file(const std::string& path, const Options& o, std::string* line);

}  // namespace convert

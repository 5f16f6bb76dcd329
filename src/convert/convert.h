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
  bool kept = false;  // --no-clobber left an existing output as it was
};

// Reads the file in the given format (none: from its name and first bytes).
Loaded load(const std::string& path, Format format, formats::Notes& notes, const Options& o);
// Converts `input` into `output` as the options say.
Outcome convert_file(const std::string& input, const std::string& output, const Options& o);
// One line about the file (or the reason it cannot be read).
Outcome describe_file(const std::string& path, const Options& o, std::string* line);
// The summary of a loaded file, after its name.
std::string describe(const Loaded& in, const Options& o, formats::Notes& notes);

}  // namespace convert

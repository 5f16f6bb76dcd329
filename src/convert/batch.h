// Many conversions at once, on all cores.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "convert/options.h"

namespace convert {

// The inputs of a batch: files as given, directories as the sheets (.qzx,
// .pcx) in them, in name order.
std::vector<std::string> batch_inputs(const Options& o);
// Whether a name is one of the sheets a directory input takes.
bool is_sheet_name(const std::filesystem::path& path);

// Each input of a batch with its output, and what refuses it before it runs.
struct Plan {
  std::vector<std::string> inputs, outputs;
  std::vector<Outcome> early;
  std::vector<bool> skip;
};
Plan plan_batch(const Options& o, const std::vector<std::string>& inputs);

// Converts every input into the batch directory; the exit status.
int run_batch(const Options& o);

}  // namespace convert

// Many conversions at once, on all cores.
#pragma once

#include "convert/options.h"

namespace convert {

// Converts every input into the batch directory; the exit status.
int run_batch(const Options& o);
// Prints one line per file for --info; the exit status.
int run_info(const Options& o);
// Prints the outcome's warnings and error for `file`.
void report(const std::string& file, const struct Outcome& outcome);

}  // namespace convert

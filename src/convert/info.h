// What qzx-convert says about files: --info and the report of an outcome.
#pragma once

#include <string>

#include "convert/options.h"

namespace convert {

struct Outcome;

// Prints one line per file for --info; the exit status.
int run_info(const Options& o);
// Prints the outcome's warnings (unless quiet) and error for `file`.
void report(const std::string& file, const Outcome& outcome, bool quiet = false);

}  // namespace convert

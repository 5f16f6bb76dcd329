// Many conversions at once, on all cores.
#pragma once

#include "convert/options.h"

namespace convert {

// Converts every input into the batch directory; the exit status.
int run_batch(const Options& o);

}  // namespace convert

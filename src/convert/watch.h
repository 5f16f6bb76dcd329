// --watch: the batch converted once, then again whenever an input is saved.
#pragma once

#include "convert/options.h"

namespace convert {

// Runs until a signal stops it; the exit status.
int run_watch(const Options& o);

}  // namespace convert

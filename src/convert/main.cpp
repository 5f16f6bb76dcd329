// qzx-convert: converts QZX sheets to and from the formats of other tools.
#include <cstdio>

#include "convert/batch.h"
#include "convert/convert.h"
#include "convert/info.h"
#include "convert/options.h"
#include "convert/signals.h"
#include "convert/watch.h"

int main(int argc, char** argv) {
  std::optional<convert::Options> parsed = convert::parse_options(argc, argv);
  // parse_options has already printed the reason; 2 is the usage error status of the help text.
  if (!parsed) return 2;
  const convert::Options& o = *parsed;
  using Mode = convert::Options::Mode;
  switch (o.mode) {
    case Mode::help:
      convert::print_help();
      return 0;
    case Mode::version:
      std::printf("qzx-convert (QZX) %s\n%s\n", QZX_VERSION, QZX_NOTICE);
      return 0;
    case Mode::info:
      return convert::run_info(o);
    default:
      break;
  }
  // Comes after the modes that return early, so only conversions run with it, and before the first
  // of them starts.
  convert::stop_on_signals();
  if (o.mode == Mode::batch) {
    int status = o.watch ? convert::run_watch(o) : convert::run_batch(o);
    convert::end_if_stopped();
    return status;
  }
  // Both indexes exist: outside batch mode check_files accepts exactly two names.
  convert::Outcome r = convert::convert_file(o.files[0], o.files[1], o);
  convert::end_if_stopped();
  convert::report(o.files[0], r, o.quiet);
  return r.ok ? 0 : 1;
}

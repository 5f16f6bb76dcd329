// --info and the report of each file's warnings and error.
#include "convert/info.h"

#include <algorithm>
#include <cstdio>

#include "convert/convert.h"

namespace convert {

std::string describe(const Loaded& in) {
  const formats::Picture& p = in.picture;
  std::string line = p.kind;
  if (!in.has_pixels) return line + ", " + std::to_string(p.palette_entries) + " entries";
  bool used[256] = {};
  for (uint8_t c : p.pixels) used[c] = true;
  return line + ", " + std::to_string(p.width) + "x" + std::to_string(p.height) + ", " +
         std::to_string(p.palette_entries) + " palette entries, " +
         std::to_string(std::count(used, used + 256, true)) + " colours used";
}

void report(const std::string& file, const Outcome& outcome) {
  constexpr size_t most = 8;
  for (size_t k = 0; k < outcome.warnings.size() && k < most; k++)
    std::fprintf(stderr, "qzx-convert: %s: warning: %s\n", file.c_str(),
                 outcome.warnings[k].c_str());
  if (outcome.warnings.size() > most)
    std::fprintf(stderr, "qzx-convert: %s: warning: and %zu more warnings\n", file.c_str(),
                 outcome.warnings.size() - most);
  if (!outcome.ok)
    std::fprintf(stderr, "qzx-convert: %s: %s\n", file.c_str(), outcome.error.c_str());
}

int run_info(const Options& o) {
  int status = 0;
  for (const std::string& f : o.files) {
    std::string line;
    Outcome r = describe_file(f, o, &line);
    if (r.ok) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    report(f, r);
    if (!r.ok) status = 1;
  }
  return status;
}

}  // namespace convert

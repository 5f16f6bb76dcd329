// --info and the report of each file's warnings and error.
#include "convert/info.h"

#include <algorithm>
#include <cstdio>

#include "convert/convert.h"
#include "convert/files.h"

namespace convert {

namespace {
// With --tiles: how many tiles there are and how many distinct.
std::string tiles(const Loaded& in, const Options& o, formats::Notes& notes) {
  // Zero stands for "no --tiles": the parser accepts no tile width below 1.
  if (o.tile_w == 0) return "";
  // Job holds references, and the two "" arguments become temporary strings. Brace initialisation
  // of an aggregate keeps such temporaries alive as long as job itself.
  Job job{in, "", o, notes, ""};
  formats::Picture area = job.area();
  formats::TileMap map = tiles_of(area, o, notes);
  std::string size = std::to_string(o.tile_w) + "x" + std::to_string(o.tile_h);
  std::string line = ", " + std::to_string(map.cells.size()) + " tiles of " + size + ", " +
                     std::to_string(map.tiles.size()) + " distinct";
  // Without --flips the same area is cut a second time with mirroring on, to show what the option
  // would save: "12 distinct (9 with --flips)".
  if (!o.flips) {
    Options mirrored = o;
    mirrored.flips = true;
    // Takes the notes of the second cut and is dropped, so they don't reach the caller on top of
    // those of the first.
    formats::Notes quiet;
    line += " (" + std::to_string(tiles_of(area, mirrored, quiet).tiles.size()) + " with --flips)";
  }
  return line;
}

// The cycling ranges a file gave: ", cycling 32-47 at 100 ms, 64-71 backwards at 50 ms (off)".
std::string cycles(const formats::Picture& p) {
  // Stays empty when there are no ranges, which leaves the caller's line unchanged and also tells
  // the loop when to write the heading.
  std::string s;
  for (const formats::CycleRange& r : p.cycles)
    s += std::string(s.empty() ? ", cycling " : ", ") + std::to_string(r.first) + "-" +
         std::to_string(r.last) + (r.reverse ? " backwards" : "") + " at " + std::to_string(r.ms) +
         " ms" + (r.active ? "" : " (off)");
  return s;
}
}  // namespace

// Builds the line from left to right; a file with only a palette stops after its entry count,
// before anything that needs pixels.
std::string describe(const Loaded& in, const Options& o, formats::Notes& notes) {
  const formats::Picture& p = in.picture;
  std::string line = p.kind;
  if (!in.has_pixels) return line + ", " + std::to_string(p.palette_entries) + " entries";
  // One flag for each value a uint8_t can hold, so no pixel can index past the end. Pixels 0, 0
  // and 5 count as 2 colours, even if entries share an RGB value.
  bool used[256] = {};
  for (uint8_t c : p.pixels) used[c] = true;
  return line + ", " + std::to_string(p.width) + "x" + std::to_string(p.height) + ", " +
         std::to_string(p.palette_entries) + " palette entries, " +
         std::to_string(std::count(used, used + 256, true)) + " colours used" + cycles(p) +
         tiles(in, o, notes);
}

void report(const std::string& name, const Outcome& outcome, bool quiet) {
  constexpr size_t most = 8;
  const std::string file = shown(name);
  // Quiet drops the warnings but still prints the error of a failed file.
  if (quiet) {
    if (!outcome.ok)
      std::fprintf(stderr, "qzx-convert: %s: %s\n", file.c_str(), outcome.error.c_str());
    return;
  }
  for (size_t k = 0; k < outcome.warnings.size() && k < most; k++)
    std::fprintf(stderr, "qzx-convert: %s: warning: %s\n", file.c_str(),
                 outcome.warnings[k].c_str());
  // With 11 warnings the loop prints 8 and this line says "and 3 more warnings".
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
    // Pushes the line out before report writes to stderr, so a file's description precedes its
    // warnings when both streams go to one place.
    std::fflush(stdout);
    report(f, r, o.quiet);
    // A failed file sets the status but does not end the loop; the remaining files are still
    // described.
    if (!r.ok) status = 1;
  }
  return status;
}

}  // namespace convert

// Parsing and checking the command line.
#include "convert/options.h"

#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace convert {

namespace {
// At most this many conversions at once.
constexpr int max_jobs = 512;

// Changes ASCII letters only, whatever the locale, and keeps the length, so a position found in
// the result also fits the original text.
std::string lower(std::string s) {
  for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// Thrown by the helpers and checks below, and caught in parse_options, which prints the text and
// returns no options.
struct Usage {
  std::string what;
};

// The whole text must be one decimal number: "12x" leaves end at the x and is refused. Empty text
// needs its own test, because there end already points at the terminator. A value too large for
// long comes back as the largest long, which the range test then refuses.
int number(const std::string& text, const char* option, int least, int most) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < least || v > most)
    throw Usage{std::string(option) + " wants a number from " + std::to_string(least) + " to " +
                std::to_string(most) + ", not '" + text + "'"};
  return int(v);
}

formats::Rect rect_of(const std::string& text, const char* option) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string p; std::getline(in, p, ',');) parts.push_back(p);
  if (parts.size() != 4) throw Usage{std::string(option) + " wants X,Y,W,H, not '" + text + "'"};
  // Width and height start at 1, so a rectangle is never empty. Whether it lies inside the picture
  // is not checked here, as no file has been read yet.
  return {number(parts[0], option, 0, 65535), number(parts[1], option, 0, 65535),
          number(parts[2], option, 1, 65535), number(parts[3], option, 1, 65535)};
}

// The lower limit of 1 matters beyond this function: the checks below read a width of 0 as "option
// not given".
void size_of(const std::string& text, const char* option, int* w, int* h) {
  // Searching a lower-case copy lets "16X8" work as well as "16x8".
  size_t x = lower(text).find('x');
  if (x == std::string::npos) throw Usage{std::string(option) + " wants WxH, not '" + text + "'"};
  *w = number(text.substr(0, x), option, 1, 320);
  *h = number(text.substr(x + 1), option, 1, 200);
}

// FIRST-LAST[:MS][,...]; FIRST above LAST cycles backwards.
std::vector<formats::CycleRange> cycles_of(const std::string& text) {
  std::vector<formats::CycleRange> out;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    size_t dash = part.find('-'), colon = part.find(':');
    // A colon ahead of the dash, as in "32:50-47", is refused here; the length computed for the
    // second number below relies on that order.
    if (dash == std::string::npos || (colon != std::string::npos && colon < dash))
      throw Usage{"--cycle wants FIRST-LAST[:MS][,...], not '" + part + "'"};
    formats::CycleRange r;
    int a = number(part.substr(0, dash), "--cycle", 0, 255);
    // For "32-47:50" dash is 2 and colon 5, so the length is 2 and gives "47". Without a colon,
    // npos makes the length huge and substr stops at the end of the text.
    int b = number(part.substr(dash + 1, colon - dash - 1), "--cycle", 0, 255);
    // With no :MS part, r.ms keeps the default of CycleRange.
    if (colon != std::string::npos) r.ms = number(part.substr(colon + 1), "--cycle", 10, 60000);
    if (a == b) throw Usage{"--cycle " + part + ": a range of one entry does not cycle"};
    // The ends are stored in ascending order and the direction separately: "47-32" becomes first
    // 32, last 47, reverse true.
    r.first = std::min(a, b);
    r.last = std::max(a, b);
    r.reverse = a > b;
    out.push_back(r);
  }
  // Empty text never enters the loop and is refused here.
  if (out.empty() || out.size() > formats::max_cycles)
    throw Usage{"--cycle wants 1 to " + std::to_string(formats::max_cycles) + " ranges"};
  return out;
}

// Format::none is the table's answer for an unknown name, so it can't be asked for by name. Case
// does not matter: "PNG" is looked up as "png".
Format format_arg(const std::string& text, const char* option) {
  Format f = format_named(lower(text));
  if (f == Format::none) throw Usage{"unknown format '" + text + "' for " + option};
  return f;
}

// Options that need or exclude one another, whatever the format.
void check_pairs(const Options& o) {
  // These tests tell whether an option was given from its value: an empty string or list, a zero
  // width or a negative count means it was not.
  if (o.force && o.no_clobber) throw Usage{"--force and --no-clobber exclude each other"};
  if (o.remap && o.palette.empty()) throw Usage{"--remap needs --palette FILE"};
  // An explicit --palette-start 0 passes without --palette, since it can't be told from the
  // default.
  if (o.palette_start > 0 && o.palette.empty()) throw Usage{"--palette-start needs --palette"};
  if (o.flips && o.tile_w == 0) throw Usage{"--flips needs --tiles"};
  if (o.cell_w > 0 && !o.frames.empty()) throw Usage{"--cells and --frames exclude each other"};
  if (o.count >= 0 && o.cell_w == 0) throw Usage{"--count needs --cells"};
  if (!o.frames.empty() && o.rect) throw Usage{"--frames and --rect exclude each other"};
  if (o.tile_w > 0 && (o.cell_w > 0 || !o.frames.empty()))
    throw Usage{"--tiles excludes --cells and --frames"};
}

// The files of a batch or of one conversion; the output format when the
// output's name gives it.
void check_files(Options& o) {
  using Mode = Options::Mode;
  // Tested first, because a --watch without a directory would otherwise be judged by the rules for
  // one conversion and get a message about file counts.
  if (o.watch && o.dir.empty()) throw Usage{"--watch needs --to FORMAT -d DIR"};
  if (!o.dir.empty()) {
    // Giving -d is what selects batch mode. check_output and main both look at the mode, so this
    // has to run before them.
    o.mode = Mode::batch;
    if (o.to == Format::none) throw Usage{"-d needs --to FORMAT"};
    if (o.files.empty()) throw Usage{"no input files"};
    if (std::count(o.files.begin(), o.files.end(), "-"))
      throw Usage{"'-' (standard input) is for one-file conversions"};
    return;
  }
  if (o.files.size() != 2)
    throw Usage{o.files.size() < 2 ? "an input and an output are needed"
                                   : "too many files (for several inputs use --to FORMAT -d DIR)"};
  if (o.files[0] == "-" && o.from == Format::none)
    throw Usage{"reading standard input ('-') needs --from FORMAT"};
  // "-" has no extension to go by, so this more helpful message comes before the format is looked
  // up from the name.
  if (o.to == Format::none && o.files[1] == "-")
    throw Usage{"writing standard output ('-') needs --to FORMAT"};
  // An explicit --to wins; the name is consulted only when there is none.
  if (o.to == Format::none) o.to = format_of_path(o.files[1]);
  if (o.to == Format::none)
    throw Usage{"cannot tell the format of '" + o.files[1] + "' from its name: use --to"};
}

// The options against what the output format takes (its entry in the table).
void check_output(const Options& o) {
  // check_files has made sure by now that o.to is a real format.
  const FormatEntry& to = entry(o.to);
  // The flag may combine several bits, and one match is enough: --name passes for a format with
  // either takes_name or takes_symbol.
  auto refuse_unless = [&](bool given, unsigned flag, const std::string& what) {
    if (given && !(to.takes & flag))
      throw Usage{what + " for " + extensions_taking(flag) + " output"};
  };
  // The reverse of refuse_unless: the format's own flag makes the option compulsory.
  auto require = [&](bool given, unsigned flag, const char* what) {
    if ((to.takes & flag) && !given)
      throw Usage{std::string("a ") + to.title + " output needs " + what};
  };
  // Comes before the general tests so that a palette output gets this plainer message instead of a
  // list of extensions.
  if (to.takes & palette_only && (o.rect || o.cell_w > 0 || !o.frames.empty()))
    throw Usage{"a palette output takes no region"};
  refuse_unless(o.planar || o.mask >= 0, takes_layout, "--layout and --mask are");
  refuse_unless(!o.name.empty(), takes_name | takes_symbol, "--name is");
  // Only formats that put the name into code need a valid symbol; for the others any text will do.
  if (!o.name.empty() && (to.takes & takes_symbol) && !formats::valid_symbol(o.name))
    throw Usage{"--name '" + o.name + "' is not a C identifier"};
  refuse_unless(o.cell_w > 0, takes_cells, "--cells is");
  refuse_unless(!o.frames.empty(), takes_frames, "--frames is");
  refuse_unless(o.rect.has_value(), takes_region, "--rect is");
  // A tile map CSV read takes --tiles (its tile size) whatever the output.
  std::vector<std::string> inputs = o.files;
  // In a single conversion the second name is the output. Dropping it keeps a .csv output from
  // being taken for a .csv input.
  if (o.mode != Options::Mode::batch) inputs.resize(1);
  bool csv_in = o.from == Format::csv || std::any_of(inputs.begin(), inputs.end(), [](auto& f) {
                  return format_of_path(f) == Format::csv;
                });
  refuse_unless(o.tile_w > 0 && !csv_in, takes_tiles, "--tiles is");
  refuse_unless(!o.cycles.empty(), takes_cycles, "--cycle is");
  require(o.tile_w > 0, needs_tiles, "--tiles WxH");
  require(o.cell_w > 0, needs_cells, "--cells WxH");
  // The batch test must come first: a batch may have a single file, and then files[1] does not
  // exist.
  if (o.mode != Options::Mode::batch && o.files[1] == "-" && (to.takes & writes_beside))
    throw Usage{std::string("a ") + to.title + " output writes files beside it: not to '-'"};
}

void check(Options& o) {
  using Mode = Options::Mode;
  // Help and version skip all the checks, so they work without files. A malformed option value is
  // still an error, as it throws during parsing.
  if (o.mode == Mode::help || o.mode == Mode::version) return;
  check_pairs(o);
  // --info shares the pair rules but has no output, so the rules for files and output formats
  // don't apply.
  if (o.mode == Mode::info) {
    if (o.files.empty()) throw Usage{"--info needs at least one file"};
    return;
  }
  // Fills in o.mode and o.to, which check_output reads.
  check_files(o);
  check_output(o);
}
}  // namespace

// Reads the options into o, then the file names, then checks them together, since many rules
// depend on more than one option. Any failure ends in one message and nullopt.
std::optional<Options> parse_options(int argc, char** argv) {
  enum {
    // Starting above every character code keeps the long-only options apart from the letters that
    // getopt_long returns for short ones.
    rect = 256,
    cells,
    count,
    frames,
    delay,
    layout,
    mask,
    name,
    strict,
    info,
    force,
    watch,
    tiles,
    flips,
    palette,
    palette_start,
    remap,
    ink,
    background,
    cycle,
    frame
  };
  // A long option with a short form returns the same letter, so one case serves both. The null
  // flag pointers make getopt_long return the last field, and the zero entry ends the table.
  static const option longs[] = {{"help", no_argument, nullptr, 'h'},
                                 {"version", no_argument, nullptr, 'V'},
                                 {"from", required_argument, nullptr, 'f'},
                                 {"to", required_argument, nullptr, 't'},
                                 {"dir", required_argument, nullptr, 'd'},
                                 {"jobs", required_argument, nullptr, 'j'},
                                 {"info", no_argument, nullptr, info},
                                 {"rect", required_argument, nullptr, rect},
                                 {"cells", required_argument, nullptr, cells},
                                 {"count", required_argument, nullptr, count},
                                 {"frames", required_argument, nullptr, frames},
                                 {"delay", required_argument, nullptr, delay},
                                 {"layout", required_argument, nullptr, layout},
                                 {"mask", required_argument, nullptr, mask},
                                 {"name", required_argument, nullptr, name},
                                 {"strict", no_argument, nullptr, strict},
                                 {"quiet", no_argument, nullptr, 'q'},
                                 {"no-clobber", no_argument, nullptr, 'n'},
                                 {"force", no_argument, nullptr, force},
                                 {"watch", no_argument, nullptr, watch},
                                 {"tiles", required_argument, nullptr, tiles},
                                 {"flips", no_argument, nullptr, flips},
                                 {"palette", required_argument, nullptr, palette},
                                 {"palette-start", required_argument, nullptr, palette_start},
                                 {"remap", no_argument, nullptr, remap},
                                 {"ink", required_argument, nullptr, ink},
                                 {"background", required_argument, nullptr, background},
                                 {"cycle", required_argument, nullptr, cycle},
                                 {"frame", required_argument, nullptr, frame},
                                 {nullptr, 0, nullptr, 0}};
  Options o;
  // Silences getopt's own messages; the handler below prints the only one.
  opterr = 0;
  optind = 1;
  try {
    int c;
    // The leading colon makes a missing value come back as ':' instead of '?', so the two errors
    // can have different messages.
    while ((c = getopt_long(argc, argv, ":hVqnf:t:d:j:", longs, nullptr)) != -1) {
      // optarg is null for options without a value, and a std::string must not be built from null.
      std::string arg = optarg ? optarg : "";
      switch (c) {
        case 'h':
          // Help, version and info share one field, so the last of them on the command line wins.
          o.mode = Options::Mode::help;
          break;
        case 'V':
          o.mode = Options::Mode::version;
          break;
        case 'f':
          o.from = format_arg(arg, "--from");
          break;
        case 't':
          o.to = format_arg(arg, "--to");
          break;
        case 'd':
          o.dir = arg;
          break;
        case 'j':
          o.jobs = number(arg, "--jobs", 1, max_jobs);
          break;
        case info:
          o.mode = Options::Mode::info;
          break;
        case rect:
          o.rect = rect_of(arg, "--rect");
          break;
        case cells:
          size_of(arg, "--cells", &o.cell_w, &o.cell_h);
          break;
        case count:
          o.count = number(arg, "--count", 1, 64000);
          break;
        case frames: {
          std::stringstream in(arg);
          // Adds to the list, so a repeated --frames extends it, where a repeated --rect or
          // --cycle replaces the earlier value. "0,0,16,16;16,0,16,16" gives two frames.
          for (std::string r; std::getline(in, r, ';');) o.frames.push_back(rect_of(r, "--frames"));
          if (o.frames.empty()) throw Usage{"--frames wants RECT;RECT;..."};
          break;
        }
        case delay:
          o.delay_ms = number(arg, "--delay", 0, 655350);
          break;
        case layout:
          if (arg != "linear" && arg != "planar")
            throw Usage{"--layout is linear or planar, not '" + arg + "'"};
          o.planar = arg == "planar";
          break;
        case mask:
          o.mask = number(arg, "--mask", 0, 255);
          break;
        case name:
          o.name = arg;
          break;
        case strict:
          o.strict = true;
          break;
        case 'q':
          o.quiet = true;
          break;
        case 'n':
          o.no_clobber = true;
          break;
        case force:
          o.force = true;
          break;
        case watch:
          o.watch = true;
          break;
        case tiles:
          size_of(arg, "--tiles", &o.tile_w, &o.tile_h);
          break;
        case flips:
          o.flips = true;
          break;
        case palette:
          o.palette = arg;
          break;
        case palette_start:
          o.palette_start = number(arg, "--palette-start", 0, 255);
          break;
        case remap:
          o.remap = true;
          break;
        case ink:
          o.ink = number(arg, "--ink", 0, 255);
          break;
        case background:
          o.background = number(arg, "--background", 0, 255);
          break;
        case cycle:
          o.cycles = cycles_of(arg);
          break;
        case frame:
          o.frame = number(arg, "--frame", 0, 65535);
          break;
        case ':':
          throw Usage{std::string("option ") + argv[optind - 1] + " needs a value"};
        // Reached for '?', which getopt_long returns for an option it does not know.
        default:
          throw Usage{std::string("unknown option ") + argv[optind - 1]};
      }
    }
    // GNU getopt_long moves the file names behind the options as it goes, so they are found here
    // even when options follow them.
    for (int k = optind; k < argc; k++) o.files.push_back(argv[k]);
    // Needs the file names in place, and stays inside the try because it reports through Usage as
    // well.
    check(o);
  } catch (const Usage& u) {
    std::fprintf(stderr, "qzx-convert: %s\nTry 'qzx-convert --help' for more information.\n",
                 u.what.c_str());
    return std::nullopt;
  }
  return o;
}

}  // namespace convert

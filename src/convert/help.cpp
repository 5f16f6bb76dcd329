// The text of --help; its list of formats comes from the format table.
#include <cstdio>
#include <string>

#include "convert/options.h"

namespace convert {

namespace {
// One row for each table entry, in table order, so a format added to the table appears here
// without a change to this function.
void print_formats() {
  // fputs adds no newline of its own, unlike puts, so the text carries it.
  std::fputs("Formats (by --from/--to NAME, or from the file name):\n", stdout);
  for (const FormatEntry& e : format_table()) {
    std::string ext;
    // Joins the extensions with single spaces: the first finds ext empty and gets no separator, so
    // ".a" and ".b" become ".a .b".
    for (const char* x : e.extensions) ext += (ext.empty() ? "" : " ") + std::string(x);
    // A null function pointer in the entry marks a direction the format lacks. The last branch
    // says "write" without testing e.write, so it relies on each entry having at least one of the
    // two.
    const char* how = e.read && e.write ? "read, write" : e.read ? "read" : "write";
    // The widths are minimums: a longer name, extension list or title is printed whole and pushes
    // the rest of its row to the right.
    std::printf("  %-8s %-16s %-20s %-9s %s\n", e.name, ext.c_str(), e.title, e.group, how);
  }
}
}  // namespace

// Writes three pieces to stdout in reading order: usage, the format rows from the table, then the
// options. Only the middle piece follows the code by itself; the two literals have to be edited
// along with parse_options.
void print_help() {
  std::fputs(
      "Usage: qzx-convert [OPTIONS] INPUT OUTPUT\n"
      "       qzx-convert [OPTIONS] --to FORMAT -d DIR INPUT...\n"
      "       qzx-convert --watch [OPTIONS] --to FORMAT -d DIR INPUT...\n"
      "       qzx-convert --info FILE...\n"
      "Converts QZX sheets (.qzx, 320x200 .pcx) to and from PNG, GIF, LBM, palette\n"
      "files, fonts, tile maps, C, NASM and raw binary, and reads Aseprite sprites.\n"
      "Formats come from the file names or --from/--to; '-' is standard input or\n"
      "output. Batch inputs may be directories (their .qzx and .pcx files).\n"
      "\n",
      stdout);
  print_formats();
  // The defaults quoted here are plain text. The parser sets a field only when its option is
  // given, so a default changed in Options must be changed here too. The exit statuses describe
  // what main returns.
  std::fputs(
      "\n"
      "  -f, --from FORMAT   format of the input(s)\n"
      "  -t, --to FORMAT     format of the output(s)\n"
      "  -d, --dir DIR       batch: one output per input in DIR, on all cores\n"
      "  -j, --jobs N        batch: at most N conversions at once\n"
      "      --watch         batch: convert, then again whenever an input is saved\n"
      "      --info          show format, size, palette and colours used\n"
      "      --rect X,Y,W,H  take this part of the picture\n"
      "      --cells WxH     cut the picture (or --rect) into cells in row order\n"
      "      --count N       keep the first N cells\n"
      "      --frames R;R;.. one frame per rectangle X,Y,W,H (GIF animation, PNG strip)\n"
      "      --delay MS      time each animation frame is shown (default 100)\n"
      "      --layout L      linear (row by row, default) or planar (four planes)\n"
      "      --mask T        add an AND mask for colour T (0xFF there, 0x00 elsewhere)\n"
      "      --name NAME     C or NASM symbol (default: from the output name); the name\n"
      "                      in a GIMP palette, BDF font or Tiled map\n"
      "      --strict        make warnings errors (palette values no known writer makes)\n"
      "      --tiles WxH     tile maps: cut the picture (or --rect) into tiles; the tile\n"
      "                      size of a .csv map read\n"
      "      --flips         tile maps: a mirror image is the same tile, flipped\n"
      "      --ink N         fonts in: the colour of set pixels (default 15)\n"
      "      --background N  fonts: the colour of clear pixels (default 0)\n"
      "      --palette FILE  replace the palette (from --palette-start) with FILE's colours\n"
      "      --palette-start N  the first entry --palette replaces (default 0)\n"
      "      --remap         with --palette: each pixel to the nearest new colour\n"
      "      --frame N       Aseprite input: frame N alone (default: every frame in cells)\n"
      "      --cycle F-L[:MS],...  colour cycling ranges (GIF, LBM): entries F to L\n"
      "                      rotated a step every MS (default 100); F above L backwards\n"
      "  -n, --no-clobber    never replace an existing output\n"
      "      --force         replace a read-only output\n"
      "  -q, --quiet         no warnings, no summary\n"
      "  -h, --help          show this help\n"
      "  -V, --version       show the version\n"
      "\n"
      "Exit status: 0 success, 1 a conversion failed, 2 usage error.\n",
      stdout);
}

}  // namespace convert

// mkicon SHEET.FNT SIZE OUT.png: the program's icon at SIZE x SIZE pixels,
// drawn from the interface files: the glyph sheet's "Q", magnified with
// sharp pixels, on the interface's blue with a white frame, in the sheet's
// own palette, whose colours come out as the screen shows them.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "formats/formats.h"
#include "tool_files.h"

namespace {

constexpr int glyph_x = 8 * ('Q' - 'A'), glyph_y = 0, glyph_size = 7;  // in the sheet
constexpr uint8_t background = 1, frame = 15;                          // palette entries

formats::Picture draw(const formats::Picture& sheet, int size) {
  formats::Picture icon = formats::blank(size, size);
  icon.palette = sheet.palette;
  const int border = size >= 32 ? size / 32 : 1;
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      const bool edge = x < border || y < border || x >= size - border || y >= size - border;
      icon.at(x, y) = edge ? frame : background;
    }
  const int scale = size / 8 > 0 ? size / 8 : 1;
  const int origin = (size - glyph_size * scale) / 2;
  for (int y = 0; y < glyph_size * scale; y++)
    for (int x = 0; x < glyph_size * scale; x++) {
      const uint8_t g = sheet.at(glyph_x + x / scale, glyph_y + y / scale);
      if (g != 0) icon.at(origin + x, origin + y) = g;
    }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mkicon SHEET.FNT SIZE OUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size < 8 || size > 1024) {
    std::fprintf(stderr, "mkicon: size %s is not 8 to 1024\n", argv[2]);
    return 2;
  }
  const std::optional<formats::Picture> sheet = tools::read_page("mkicon", argv[1]);
  if (!sheet) return 1;
  const bool written =
      tools::write_file("mkicon", argv[3], [&] { return formats::write_png(draw(*sheet, size)); });
  return written ? 0 : 1;
}

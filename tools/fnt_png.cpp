// fnt_png FILE.FNT OUT.png [demo]: shows a page image file as a PNG, 3 times
// enlarged. With "demo", the file is taken as the glyph sheet and sample text
// is drawn with it on the interface's faces, as plain and as XOR-ed text.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

#include "formats/formats.h"
#include "tool_files.h"

namespace {

using page = formats::Picture;

void draw_text(page& dst, const page& font, const char* text, int x, int y, bool xor_op) {
  static const char marks[] = ".:\\<>[]^!?";
  for (; *text; text++) {
    const int c = std::toupper(static_cast<unsigned char>(*text));
    int cx = -1, cy = 0;
    if (c >= 'A' && c <= 'Z') cx = 8 * (c - 'A');
    if (c >= '0' && c <= '9') cx = 208 + 8 * (c - '0');
    if (const char* m = c ? std::strchr(marks, c) : nullptr)
      cx = 8 * static_cast<int>(m - marks), cy = 8;
    if (c == ' ') x += 4;
    if (cx < 0) continue;
    for (int gy = 0; gy < 7; gy++)
      for (int gx = 0; gx < 8; gx++) {
        const uint8_t g = font.at(cx + gx, cy + gy);
        uint8_t& d = dst.at(x + gx, y + gy);
        if (xor_op)
          d ^= g;
        else if (g != 0)
          d = g;
      }
    x += 8;
  }
}

page demo(const page& font) {
  page pg = font;
  const int faces[] = {0, 18, 21, 23, 24};
  int y = 24;
  for (int f : faces) {
    for (int yy = y - 3; yy < y + 10; yy++)
      for (int x = 0; x < 320; x++) pg.at(x, yy) = static_cast<uint8_t>(f);
    draw_text(pg, font, "color : 044  file : sample.qzx [ ok ] ?!", 4, y, false);
    y += 16;
  }
  for (int yy = y - 3; yy < y + 10; yy++)
    for (int x = 0; x < 320; x++) pg.at(x, yy) = 24;
  draw_text(pg, font, "unsaved : sample.qzx <^> \\ 0123456789", 4, y, true);
  return pg;
}

// The page enlarged `scale` times, with its palette.
formats::Picture enlarged(const formats::Picture& pg, int scale) {
  formats::Picture big = formats::blank(pg.width * scale, pg.height * scale);
  big.palette = pg.palette;
  for (int y = 0; y < big.height; y++)
    for (int x = 0; x < big.width; x++) big.at(x, y) = pg.at(x / scale, y / scale);
  return big;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: fnt_png FILE.FNT OUT.png [demo]\n");
    return 2;
  }
  std::optional<page> pg = tools::read_page("fnt_png", argv[1]);
  if (!pg) return 1;
  if (argc == 4) pg = demo(*pg);
  return tools::write_file("fnt_png", argv[2], [&] { return formats::write_png(enlarged(*pg, 3)); })
             ? 0
             : 1;
}

// fnt_png FILE.FNT OUT.png [demo]: shows a page image file as a PNG, 3 times
// enlarged. With "demo", the file is taken as the glyph sheet and sample text
// is drawn with it on the interface's faces, as plain and as XOR-ed text.
#include <png.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "mkfont_page.h"

namespace {

using mkfont::page;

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

bool write_png(const char* path, const page& pg, int scale) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, 320 * scale, 200 * scale, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(3 * 320 * scale);
  for (int y = 0; y < 200 * scale; y++) {
    for (int x = 0; x < 320 * scale; x++)
      for (int c = 0; c < 3; c++)
        row[3 * x + c] =
            static_cast<png_byte>(pg.palette[3 * pg.at(x / scale, y / scale) + c] * 255 / 63);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: fnt_png FILE.FNT OUT.png [demo]\n");
    return 2;
  }
  page pg;
  if (!mkfont::read_page_file(argv[1], pg)) {
    std::fprintf(stderr, "fnt_png: cannot read %s\n", argv[1]);
    return 1;
  }
  if (argc == 4) pg = demo(pg);
  return write_png(argv[2], pg, 3) ? 0 : 1;
}

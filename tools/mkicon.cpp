// mkicon SHEET.FNT SIZE OUT.png: the program's icon at SIZE x SIZE pixels,
// drawn from the interface files: the glyph sheet's "Q", magnified with
// sharp pixels, on the interface's blue with a white frame, in the sheet's
// own palette.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mkfont_page.h"

namespace {

constexpr int glyph_x = 8 * ('Q' - 'A'), glyph_y = 0, glyph_size = 7;  // in the sheet
constexpr int background = 1, frame = 15;                              // palette entries

struct rgba {
  png_byte r, g, b, a;
};

rgba colour(const mkfont::page& pg, int index) {
  auto c = [&](int k) { return png_byte(pg.palette[3 * index + k] * 255 / 63); };
  return {c(0), c(1), c(2), 255};
}

std::vector<rgba> draw(const mkfont::page& sheet, int size) {
  std::vector<rgba> px(size_t(size) * size, colour(sheet, background));
  int border = size >= 32 ? size / 32 : 1;
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++)
      if (x < border || y < border || x >= size - border || y >= size - border)
        px[size_t(y) * size + x] = colour(sheet, frame);
  int scale = size / 8 > 0 ? size / 8 : 1;
  int origin = (size - glyph_size * scale) / 2;
  for (int y = 0; y < glyph_size * scale; y++)
    for (int x = 0; x < glyph_size * scale; x++) {
      uint8_t g = sheet.at(glyph_x + x / scale, glyph_y + y / scale);
      if (g != 0) px[size_t(origin + y) * size + origin + x] = colour(sheet, g);
    }
  return px;
}

bool write_png(const char* path, const std::vector<rgba>& px, int size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(size);
  image.height = png_uint_32(size);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path, 0, px.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mkicon SHEET.FNT SIZE OUT.png\n");
    return 2;
  }
  int size = std::atoi(argv[2]);
  if (size < 8 || size > 1024) {
    std::fprintf(stderr, "mkicon: size %s is not 8 to 1024\n", argv[2]);
    return 2;
  }
  mkfont::page sheet;
  if (!mkfont::read_page_file(argv[1], sheet)) {
    std::fprintf(stderr, "mkicon: cannot read %s\n", argv[1]);
    return 1;
  }
  if (!write_png(argv[3], draw(sheet, size), size)) {
    std::fprintf(stderr, "mkicon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}

// mkicon SHEET.FNT SIZE OUT.png: the program's icon at SIZE x SIZE pixels,
// drawn from the interface files: the glyph sheet's "Q", magnified with
// sharp pixels, on the interface's blue with a white frame, in the sheet's
// own palette, whose colours come out as the screen shows them.
// mkicon SHEET.FNT ico OUT.ico: the same at 16, 24, 32, 48 and 256 pixels in
// one Windows icon file (each image a PNG, as Windows reads them).
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

// An .ico file: its directory, then the images.
formats::Bytes icon_file(const formats::Picture& sheet) {
  const int sizes[] = {16, 24, 32, 48, 256};
  std::vector<formats::Bytes> images;
  for (int size : sizes) images.push_back(formats::write_png(draw(sheet, size)));
  formats::Bytes out;
  auto u16 = [&](unsigned v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  auto u32 = [&](size_t v) {
    u16(unsigned(v & 0xFFFF));
    u16(unsigned(v >> 16));
  };
  u16(0);
  u16(1);  // an icon
  u16(unsigned(images.size()));
  size_t at = 6 + 16 * images.size();
  for (size_t i = 0; i < images.size(); i++) {
    out.push_back(uint8_t(sizes[i] == 256 ? 0 : sizes[i]));  // 0 stands for 256
    out.push_back(uint8_t(sizes[i] == 256 ? 0 : sizes[i]));
    out.push_back(0);  // no colour count
    out.push_back(0);
    u16(1);   // planes
    u16(32);  // bits per pixel once decoded
    u32(images[i].size());
    u32(at);
    at += images[i].size();
  }
  for (const formats::Bytes& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mkicon SHEET.FNT SIZE OUT.png, or mkicon SHEET.FNT ico OUT.ico\n");
    return 2;
  }
  if (std::string(argv[2]) == "ico") {
    const std::optional<formats::Picture> sheet = tools::read_page("mkicon", argv[1]);
    return sheet && tools::write_file("mkicon", argv[3], [&] { return icon_file(*sheet); }) ? 0 : 1;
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

// Snapshots of the machine for scripts: the shown picture as PNG, the four
// pages and the DAC as raw bytes.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/replay/frames.h"
#include "frontend/replay/replay.h"
#include "platform/machine.h"

namespace replay {

namespace {
constexpr int width = 320, height = 200, pages = 4;
}

bool write_png(const std::string& file, const uint32_t* rgb, int scale) {
  const int w = width * scale, h = height * scale;
  std::vector<uint8_t> bytes(size_t(w) * size_t(h) * 3);
  uint8_t* out = bytes.data();
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // Each source pixel fills a block of scale by scale: at scale 2, output x 5, y 3 reads index
      // 1 * 320 + 2 = 322.
      uint32_t p = rgb[(y / scale) * width + x / scale];
      *out++ = uint8_t(p >> 16);
      *out++ = uint8_t(p >> 8);
      *out++ = uint8_t(p);
    }
  png_image image;
  // libpng's simplified API wants the struct zeroed and its version set before use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = PNG_FORMAT_RGB;
  bool ok = png_image_write_to_file(&image, file.c_str(), 0, bytes.data(), w * 3, nullptr);
  png_image_free(&image);
  return ok;
}

bool write_shot(const std::string& file) { return write_png(file, shown_picture().data(), 1); }

// Pages 0 to 3 come first, 64000 bytes each, row by row, then 256 DAC entries of 3 bytes from
// offset 256000; 256768 bytes in all.
bool write_dump(const std::string& file) {
  std::vector<uint8_t> bytes;
  bytes.reserve(pages * width * height + 768);
  for (int p = 0; p < pages; p++)
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) bytes.push_back(pc::page_pixel(p, x, y));
  for (int i = 0; i < 256; i++)
    for (int c = 0; c < 3; c++) bytes.push_back(pc::dac_entry(i, c));
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose() comes first so that the file is closed even after a short write; its own failure
  // counts too, since buffered bytes may be written only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace replay

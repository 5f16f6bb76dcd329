// Snapshots of the machine for scripts: the shown picture as PNG, the four
// pages and the DAC as raw bytes.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/replay/replay.h"
#include "platform/machine.h"

namespace replay {

namespace {
constexpr int width = 320, height = 200, pages = 4;
}

bool write_shot(const std::string& file) {
  std::vector<uint32_t> rgb(width * height);
  pc::scan_out(rgb.data());
  std::vector<uint8_t> bytes(rgb.size() * 3);
  for (size_t i = 0; i < rgb.size(); i++) {
    bytes[3 * i] = uint8_t(rgb[i] >> 16);
    bytes[3 * i + 1] = uint8_t(rgb[i] >> 8);
    bytes[3 * i + 2] = uint8_t(rgb[i]);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  bool ok = png_image_write_to_file(&image, file.c_str(), 0, bytes.data(), width * 3, nullptr);
  png_image_free(&image);
  return ok;
}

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
  return std::fclose(f) == 0 && ok;
}

}  // namespace replay

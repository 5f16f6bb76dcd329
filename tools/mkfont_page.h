// A 320x200 page with its palette, and the page image file it is stored as:
// 12 bytes of magic, 768 palette bytes, then the four planes of 16,000 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mkfont {

constexpr int page_w = 320, page_h = 200;
constexpr long page_file_size = 12 + 768 + 4 * 16000;

struct page {
  std::array<uint8_t, page_w * page_h> pixels{};  // row-major colour indices
  std::array<uint8_t, 768> palette{};             // 6-bit r, g, b per entry

  uint8_t& at(int x, int y) { return pixels[y * page_w + x]; }
  uint8_t at(int x, int y) const { return pixels[y * page_w + x]; }
};

// Writes `pg` to `path`; false when the file cannot be written completely.
bool write_page_file(const std::string& path, const page& pg);
// Reads `path` into `pg`; false when it is missing or shorter than a page file.
bool read_page_file(const std::string& path, page& pg);

}  // namespace mkfont

/*
 * Converts a page between row-major pixels and the file's four planes, where plane p takes every
 * fourth pixel of a row from column p on. Writer and reader share one index formula, so change
 * both together.
 */
#include "mkfont_page.h"

#include <fstream>
#include <vector>

namespace mkfont {
namespace {

const char magic[12] = {'Q', 'Z', 'X', '3', '.', '1', ' ', 'F', 'i', 'l', 'e', 0x1A};

}  // namespace

bool write_page_file(const std::string& path, const page& pg) {
  std::vector<char> bytes(page_file_size);
  for (int i = 0; i < 12; i++) bytes[i] = magic[i];
  for (int i = 0; i < 768; i++) bytes[12 + i] = static_cast<char>(pg.palette[i] & 63);
  // Byte k = 81 of plane 2 is pixel x = 4 * 1 + 2 = 6, y = 1, at offset 780 + 32000 + 81 = 32861.
  for (int p = 0; p < 4; p++)
    for (int k = 0; k < 16000; k++)
      bytes[780 + 16000 * p + k] = static_cast<char>(pg.at(4 * (k % 80) + p, k / 80));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

bool read_page_file(const std::string& path, page& pg) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes(page_file_size);
  // A short read returns before pg is touched.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  for (int i = 0; i < 768; i++) pg.palette[i] = static_cast<uint8_t>(bytes[12 + i]) & 63;
  for (int p = 0; p < 4; p++)
    for (int k = 0; k < 16000; k++)
      pg.at(4 * (k % 80) + p, k / 80) = static_cast<uint8_t>(bytes[780 + 16000 * p + k]);
  return true;
}

}  // namespace mkfont

// Twin of src/files/page_file.cpp (the editor's); tests/convert/roundtrip.py ties them.
// The editor's page image file: a 12-byte magic, the 6-bit palette and the
// four 16,000-byte planes of a 320x200 page (plane p holds the columns x with
// x mod 4 = p).
#include <algorithm>
#include <cstring>

#include "formats/formats.h"

namespace formats {

namespace {
const uint8_t magic[12] = {'Q', 'Z', 'X', '3', '.', '1', ' ', 'F', 'i', 'l', 'e', 0x1A};
constexpr size_t plane_bytes = 16000, file_bytes = 12 + 768 + 4 * plane_bytes;

// The sheet pixel held by byte k of the given plane.
size_t pixel_of(int plane, size_t k) {
  return (k / 80) * sheet_width + 4 * (k % 80) + size_t(plane);
}
}  // namespace

Picture read_page_file(Input data, Notes& notes) {
  // The editor loads any file long enough, whatever its first bytes, and
  // never reads past the fourth plane.
  if (data.size() < file_bytes)
    throw Error("truncated page image file (" + std::to_string(data.size()) + " bytes, needs " +
                std::to_string(file_bytes) + ")");
  if (!std::equal(magic, magic + 12, data.begin()))
    notes.warn("the file does not start with the page image magic");
  Picture p = blank(sheet_width, sheet_height);
  p.kind = "page image";
  bool high = false;
  for (size_t k = 0; k < 768; k++) {
    high = high || data[12 + k] > 63;
    p.palette[k] = data[12 + k] & 63;  // the DAC keeps six bits
  }
  if (high) notes.warn("palette values above 63: only their low six bits are kept");
  const uint8_t* planes = data.data() + 780;
  for (int plane = 0; plane < 4; plane++)
    for (size_t k = 0; k < plane_bytes; k++)
      p.pixels[pixel_of(plane, k)] = planes[size_t(plane) * plane_bytes + k];
  return p;
}

Bytes write_page_file(const Picture& sheet) {
  Bytes out(file_bytes);
  std::memcpy(out.data(), magic, 12);
  std::copy(sheet.palette.begin(), sheet.palette.end(), out.begin() + 12);
  uint8_t* planes = out.data() + 780;
  for (int plane = 0; plane < 4; plane++)
    for (size_t k = 0; k < plane_bytes; k++)
      planes[size_t(plane) * plane_bytes + k] = sheet.pixels[pixel_of(plane, k)];
  return out;
}

}  // namespace formats

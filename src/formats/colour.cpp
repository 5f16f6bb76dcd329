// The colour rule between the DAC's 6-bit values and 8-bit files, and the
// warnings of a conversion.
#include <string>

#include "formats/formats.h"

namespace formats {

// Brings 8-bit colours down to the palette's 6-bit values and bounds picture sizes. put_eight
// stores each channel shifted down by two bits, asks canonical whether the value was an exact
// form, and reports the odd ones of an entry in one Notes::warn call, which throws when strict and
// queues the text otherwise.
void Notes::warn(const std::string& what) {
  if (strict) throw Error(what);
  warnings.push_back(what);
}

Picture blank(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(size_t(width) * size_t(height), 0);
  return p;
}

void check_size(const std::string& kind, long width, long height) {
  // The sides are tested first, so the product is taken just for sides within max_side.
  if (width > max_side || height > max_side || width * height > max_pixels)
    throw Error(kind + " of " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels is over the limit of " + std::to_string(max_side) +
                " pixels a side and 16 M pixels");
}

int nearest_entry(const Palette& palette, int first, int count, const uint8_t rgb[3]) {
  int best = first;
  long best_distance = -1;
  for (int k = first; k < first + count; k++) {
    long d = 0;
    for (int c = 0; c < 3; c++) {
      long diff = long(palette[size_t(3 * k + c)]) - long(rgb[c]);
      d += diff * diff;
    }
    // The strict comparison keeps the lowest index among equally near entries.
    if (best_distance < 0 || d < best_distance) best = k, best_distance = d;
  }
  return best;
}

uint8_t to_eight(uint8_t six) { return uint8_t((unsigned(six & 63) * 255 + 31) / 63); }

bool canonical(uint8_t eight) {
  unsigned v = eight >> 2;
  // Accepts three ways to widen 6 bits: times four, repeated top bits, and rounded scaling. For v
  // = 21 they give 84, 85 and 85, so 86 is reported.
  return eight == v * 4 || eight == ((v << 2) | (v >> 4)) || eight == to_eight(uint8_t(v));
}

void put_eight(Palette& palette, int entry, const uint8_t rgb[3], Notes& notes) {
  static const char* channel[3] = {"red", "green", "blue"};
  std::string odd;
  for (int c = 0; c < 3; c++) {
    palette[size_t(entry) * 3 + size_t(c)] = uint8_t(rgb[c] >> 2);
    if (!canonical(rgb[c]))
      odd += std::string(odd.empty() ? "" : ", ") + channel[c] + " " + std::to_string(rgb[c]) +
             " (read as " + std::to_string(rgb[c] >> 2) + ")";
  }
  if (!odd.empty())
    notes.warn("palette entry " + std::to_string(entry) + ": " + odd +
               ": not an 8-bit form of a 6-bit value");
}

}  // namespace formats

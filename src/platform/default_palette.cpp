/*
 * Builds a 256-entry colour table at compile time and hands out a pointer to it. The entries are
 * filled in order from three small tables: fixed colours, greys, then rings, each expanded from
 * five levels into 24 hues. Callers share one constant array that lives for the whole run, so
 * nobody frees it.
 */
#include "platform/default_palette.h"

#include <array>

namespace pc {
namespace {

constexpr uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
constexpr uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
// Each ring runs from its low to its high value in five steps.
constexpr uint8_t rings[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                 {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                 {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};

constexpr std::array<uint8_t, 768> build() {
  // Zero-filled, so entries 248 to 255, which no loop below writes, stay black.
  std::array<uint8_t, 768> p{};
  for (int i = 0; i < 16; i++)
    for (int c = 0; c < 3; c++) p[3 * i + c] = ega[i][c];
  for (int i = 0; i < 16; i++)
    for (int c = 0; c < 3; c++) p[3 * (16 + i) + c] = grey[i];
  for (int ring = 0; ring < 9; ring++) {
    const uint8_t* v = rings[ring];
    uint8_t lo = v[0], hi = v[4];
    for (int i = 0; i < 24; i++) {
      uint8_t r, g, b;
      if (i <= 4) {
        r = v[i];
        g = lo;
        b = hi;
      }  // blue to magenta
      else if (i <= 7) {
        // Magenta itself came from i = 4, so blue falls from v[3] to v[1] here and reaches v[0] at
        // i = 8, pure red.
        r = hi;
        g = lo;
        b = v[8 - i];
      }  // magenta to red
      else if (i <= 12) {
        r = hi;
        g = v[i - 8];
        b = lo;
      }  // red to yellow
      else if (i <= 15) {
        r = v[16 - i];
        g = hi;
        b = lo;
      }  // yellow to green
      else if (i <= 20) {
        r = lo;
        g = hi;
        b = v[i - 16];
      }  // green to cyan
      else {
        r = lo;
        // Ends at v[1] for i = 23; v[0] would repeat the blue of i = 0.
        g = v[24 - i];
        b = hi;
      }  // cyan to blue
      // The last hue of the last ring lands on 32 + 24 * 8 + 23 = 247.
      int n = 32 + 24 * ring + i;
      p[3 * n] = r;
      p[3 * n + 1] = g;
      p[3 * n + 2] = b;
    }
  }
  return p;
}

constexpr std::array<uint8_t, 768> table = build();

}  // namespace

const uint8_t* default_palette() { return table.data(); }

}  // namespace pc

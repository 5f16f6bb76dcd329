// Colour cycling: palettes rotated over ranges of entries, and the frames of
// one full turn of all ranges for an animation.
#include <algorithm>
#include <numeric>
#include <string>

#include "formats/formats.h"

namespace formats {

Palette cycled(const Palette& palette, const std::vector<CycleRange>& ranges,
               const std::vector<long>& steps) {
  Palette out = palette;
  for (size_t k = 0; k < ranges.size(); k++) {
    const CycleRange& r = ranges[k];
    if (!r.active || r.first >= r.last) continue;
    long n = r.last - r.first + 1, s = steps[k] % n;
    if (r.reverse) s = (n - s) % n;
    Palette before = out;
    for (long e = 0; e < n; e++) {
      long from = r.first + (e - s + n) % n;
      std::copy_n(before.begin() + 3 * from, 3, out.begin() + 3 * (r.first + e));
    }
  }
  return out;
}

std::vector<Picture> cycle_frames(const Picture& picture, const std::vector<CycleRange>& ranges,
                                  int* delay_ms) {
  // GIF delays are hundredths of a second: each range steps every cs[k]
  // hundredths, the frames are `tick` hundredths apart.
  std::vector<long> cs(ranges.size(), 0);
  long tick = 0, ticks = 1;
  for (size_t k = 0; k < ranges.size(); k++) {
    const CycleRange& r = ranges[k];
    if (!r.active || r.first >= r.last) continue;
    cs[k] = std::max(2L, (long(r.ms) + 5) / 10);
    tick = std::gcd(tick, cs[k]);
  }
  if (tick == 0) throw Error("no active colour cycling range to animate");
  for (size_t k = 0; k < ranges.size(); k++) {
    if (cs[k] == 0) continue;
    long turn = (ranges[k].last - ranges[k].first + 1) * (cs[k] / tick);
    ticks = std::lcm(ticks, turn);
    if (ticks > max_cycle_frames)
      throw Error("the cycling ranges come round together only after more than " +
                  std::to_string(max_cycle_frames) + " frames: give them related speeds");
  }
  std::vector<Picture> frames;
  std::vector<long> steps(ranges.size(), 0);
  for (long t = 0; t < ticks; t++) {
    for (size_t k = 0; k < ranges.size(); k++) steps[k] = cs[k] ? t * tick / cs[k] : 0;
    Picture f;
    f.width = picture.width;
    f.height = picture.height;
    f.pixels = picture.pixels;
    f.palette = cycled(picture.palette, ranges, steps);
    frames.push_back(std::move(f));
  }
  *delay_ms = int(tick * 10);
  return frames;
}

}  // namespace formats

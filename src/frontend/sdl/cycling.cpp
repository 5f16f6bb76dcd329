/*
 * Turns wall time into whole steps for each range, rotates a copy of the DAC by them and scans the
 * picture out through it. Steps are worked out from time 0 and not stored, so a late call loses
 * none. scan() keeps the last palette to tell whether a new picture is needed.
 */
#include "frontend/sdl/cycling.h"

#include <algorithm>

#include "platform/machine.h"

namespace sdl_front {

namespace {

constexpr int64_t ms_ns = 1'000'000;

bool turns(const formats::CycleRange& r) { return r.active && r.first < r.last; }

}  // namespace

bool palette_cycling::on() const { return std::any_of(ranges_.begin(), ranges_.end(), turns); }

int64_t palette_cycling::next_step(int64_t now) const {
  int64_t next = never;
  for (const formats::CycleRange& r : ranges_) {
    if (!turns(r)) continue;
    int64_t period = int64_t(std::clamp(r.ms, min_ms, max_ms)) * ms_ns;
    // The next multiple of the period: at 100 ms a step, 250 ms gives 300 and 300 gives 400.
    next = std::min(next, (std::max<int64_t>(now, 0) / period + 1) * period);
  }
  return next;
}

formats::Palette palette_cycling::shown_palette(const formats::Palette& dac, int64_t now) const {
  // Ranges that do not turn get a count too, so the steps stay in line with ranges_.
  std::vector<long> steps;
  for (const formats::CycleRange& r : ranges_)
    steps.push_back(
        long(std::max<int64_t>(now, 0) / (int64_t(std::clamp(r.ms, min_ms, max_ms)) * ms_ns)));
  return formats::cycled(dac, ranges_, steps);
}

bool palette_cycling::scan(uint32_t* rgb, int64_t now) {
  bool rotating = on();
  // After cycling goes off, one more scan through the plain DAC has to replace the rotated
  // picture.
  if (!rotating && !rotated_shown_) {
    if (!pc::picture_changed()) return false;
    pc::scan_out(rgb);
    return true;
  }
  formats::Palette dac;
  pc::read_dac(dac.data());
  formats::Palette p = rotating ? shown_palette(dac, now) : dac;
  if (!pc::picture_changed() && rotating == rotated_shown_ && p == shown_) return false;
  pc::scan_out(rgb, p.data());
  shown_ = p;
  rotated_shown_ = rotating;
  return true;
}

std::string palette_cycling::cycle_argument() const {
  std::string out;
  for (const formats::CycleRange& r : ranges_) {
    if (!turns(r)) continue;
    // A reversed range is written high entry first: 16 to 31 at 100 ms gives 31-16:100.
    int a = r.reverse ? r.last : r.first, b = r.reverse ? r.first : r.last;
    out += (out.empty() ? "--cycle " : ",") + std::to_string(a) + "-" + std::to_string(b) + ":" +
           std::to_string(r.ms);
  }
  return out;
}

}  // namespace sdl_front

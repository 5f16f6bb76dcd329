// Colour cycling in the window: up to 16 ranges of palette entries rotated
// in what the window shows, never in the machine. The editor's DAC, its
// files and its recordings stay as the editor made them; only the picture
// scanned out for the window goes through the rotated palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/formats.h"

namespace sdl_front {

class palette_cycling {
 public:
  static constexpr int64_t never = INT64_MAX;
  static constexpr int min_ms = 10, max_ms = 60000;  // as qzx-convert's --cycle takes them

  std::vector<formats::CycleRange>& ranges() { return ranges_; }
  const std::vector<formats::CycleRange>& ranges() const { return ranges_; }
  // Some range is on and spans more than one entry.
  bool on() const;
  // The wall time (ns) of the next step of any range after `now`; never
  // while no range turns.
  int64_t next_step(int64_t now) const;
  // The palette to show at wall time `now`: the DAC given with each range
  // rotated by the steps it has made since time 0.
  formats::Palette shown_palette(const formats::Palette& dac, int64_t now) const;
  // Scans the machine's picture into rgb (320x200 of 0xRRGGBB) when what is
  // to be shown at `now` differs from what was shown last: the picture
  // changed, a range stepped, or cycling went off. False when nothing
  // changed. While cycling is off and nothing rotated is on screen, this is
  // the plain scan-out.
  bool scan(uint32_t* rgb, int64_t now);
  // The ranges as qzx-convert's --cycle argument ("" while none is on).
  std::string cycle_argument() const;

 private:
  std::vector<formats::CycleRange> ranges_;
  bool rotated_shown_ = false;  // the picture on screen went through a rotation
  formats::Palette shown_{};    // the palette it went through
};

}  // namespace sdl_front

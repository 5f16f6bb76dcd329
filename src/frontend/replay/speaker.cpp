// The speaker's tones of a run, for scripts and tests that check the beeps.
#include <cstdio>

#include "frontend/replay/replay.h"

namespace replay {

void tone_recorder::speaker(bool on, double hz) {
  pc::ns_t now = pc::now();
  if (on_ && now > since_) done_.push_back({since_, now - since_, hz_});
  on_ = on && hz > 0;
  hz_ = hz;
  since_ = now;
}

std::vector<pc::tone> tone_recorder::tones() const {
  std::vector<pc::tone> all = done_;
  pc::ns_t now = pc::now();
  if (on_ && now > since_) all.push_back({since_, now - since_, hz_});
  return all;
}

bool write_speaker_log(const std::string& file, const std::vector<pc::tone>& log) {
  FILE* f = std::fopen(file.c_str(), "wb");  // the same bytes on every host
  if (!f) return false;
  for (const pc::tone& t : log)
    std::fprintf(f, "%.3f %.1f %.3f\n", double(t.start) / 1e6, t.hz, double(t.length) / 1e6);
  bool ok = std::ferror(f) == 0;
  return std::fclose(f) == 0 && ok;
}

}  // namespace replay

// Sampling the shown picture for the time-lapse and the numbered shots.
#include "frontend/replay/frames.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "frontend/replay/replay.h"
#include "platform/machine.h"
#include "shell/program.h"

namespace replay {

namespace {
// Frames keep coming this long after a key; then the pause is left out.
constexpr pc::ns_t pause_kept = 1'000'000'000;
}  // namespace

const frame& shown_picture(uint64_t* generation) {
  // scratch has its full size from the start because scan_out() is handed a bare pointer; shown
  // starts empty, so the first call scans and the count becomes 1.
  static frame shown, scratch(frame_width * frame_height);
  static uint64_t count = 0;
  if (pc::picture_changed() || shown.empty()) {
    pc::scan_out(scratch.data());
    // A noted change can leave the pixels as they were; comparing keeps the generation still then,
    // so the samplers skip the picture.
    if (scratch != shown) {
      shown = scratch;
      count++;
    }
  }
  if (generation) *generation = count;
  return shown;
}

void frame_sampler::start(pc::ns_t at) {
  start_ = last_key_ = at;
  schedule_next(at + every_);
}

void frame_sampler::schedule_next(pc::ns_t at) {
  pc::schedule(at, [this, alive = std::weak_ptr<bool>(alive_)] {
    if (auto a = alive.lock(); a && *a) sample(false);
  });
}

void frame_sampler::sample(bool last) {
  pc::ns_t now = pc::now();
  // Samples stay on the grid of start_ plus multiples of every_, even when one runs late: start
  // 1000 ms, step 250, now 1260 gives 1260 - 10 + 250 = 1500. Scheduling comes before the early
  // returns, or one skipped picture would end the sampling.
  if (!last) schedule_next(now - (now - start_) % every_ + every_);
  if (failed_ || !main_screen_drawn) return;
  if (!last && any_ && now > last_key_ + pause_kept) return;
  uint64_t generation = 0;
  const frame& picture = shown_picture(&generation);
  if (any_ && generation == seen_) return;
  // Text mode (the editor has ended) shows black: not part of the session's pictures.
  if (std::all_of(picture.begin(), picture.end(), [](uint32_t p) { return p == 0; })) return;
  // Noted only past the tests above, so a picture left out in a pause still counts as new once a
  // key comes.
  seen_ = generation;
  any_ = true;
  if (!sink_.add(picture, now - start_)) failed_ = true;
}

bool frame_sampler::finish() {
  sample(true);
  return !failed_ && sink_.finish(pc::now() - start_);
}

namespace {

class shots_sink : public frame_sink {
 public:
  shots_sink(std::string dir, int scale) : dir_(std::move(dir)), scale_(scale) {}
  bool add(const frame& picture, pc::ns_t) override {
    // Made with the first picture, so a run without frames makes no directory.
    if (n_ == 0) {
      std::error_code ec;
      std::filesystem::create_directories(dir_, ec);
      if (ec) {
        error_ = "cannot make " + dir_ + ": " + ec.message();
        return false;
      }
    }
    char name[16];
    std::snprintf(name, sizeof name, "%05d.png", ++n_);
    std::string file = utf8_of(path_of(dir_) / name);
    // Cleared so that a failure which sets no errno does not report an older one.
    errno = 0;
    if (write_png(file, picture.data(), scale_)) return true;
    error_ = "cannot write " + file + (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  bool finish(pc::ns_t) override { return true; }

 private:
  std::string dir_;
  int scale_;
  int n_ = 0;
};

}  // namespace

std::unique_ptr<frame_sink> numbered_shots(const std::string& dir, int scale) {
  return std::make_unique<shots_sink>(dir, scale);
}

}  // namespace replay

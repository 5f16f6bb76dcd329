// The frames of a run, for its time-lapse (an animated GIF) and its numbered
// shots: the shown picture, sampled on the virtual clock, each change once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace replay {

constexpr int frame_width = 320, frame_height = 200;
using frame = std::vector<uint32_t>;  // 320x200, 0xRRGGBB

// Where the frames go. `at` is virtual time since the start of the script.
class frame_sink {
 public:
  virtual ~frame_sink() = default;
  // A frame shown from `at` on; false and error() when it cannot be written.
  virtual bool add(const frame& picture, pc::ns_t at) = 0;
  // The run ended at `at`: write out what is left.
  virtual bool finish(pc::ns_t at) = 0;
  const std::string& error() const { return error_; }

 protected:
  std::string error_;
};

// An animated GIF that loops forever: each frame shown for the virtual time
// until the next one, a pause of more than a second shortened to a second,
// the last frame for two seconds. Written beside `file` and put in place
// when complete.
std::unique_ptr<frame_sink> gif_timelapse(const std::string& file, int scale);
// DIR/00001.png, DIR/00002.png...; the directory is made if missing.
std::unique_ptr<frame_sink> numbered_shots(const std::string& dir, int scale);

// Samples the shown picture every `every` of virtual time and hands the
// sink each picture that differs from the last one handed. Left out: the
// title picture (until the editor has drawn its main screen), text mode
// (after the editor's end), and the stretches of a pause that come more
// than a second after the last key (a blinking stamp would fill them).
class frame_sampler {
 public:
  frame_sampler(frame_sink& sink, pc::ns_t every) : sink_(sink), every_(every) {}
  ~frame_sampler() { *alive_ = false; }
  frame_sampler(const frame_sampler&) = delete;
  frame_sampler& operator=(const frame_sampler&) = delete;
  void start(pc::ns_t at);  // schedules the samples from virtual time `at`
  void key_taken(pc::ns_t at) { last_key_ = at; }
  // The run ended: its last picture, then the sink's finish.
  bool finish();
  const std::string& error() const { return sink_.error(); }

 private:
  void sample(bool last);
  void schedule_next(pc::ns_t at);

  frame_sink& sink_;
  pc::ns_t every_;
  pc::ns_t start_ = 0, last_key_ = 0;
  uint64_t seen_ = 0;  // the generation of the last frame handed on
  bool any_ = false;
  bool failed_ = false;
  // Samples still on the clock after the run see that the sampler is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The picture shown now, scanned out again only when the machine notes a
// change, and a number that moves with each picture that differs, for the
// shots and all the samplers of a run.
const frame& shown_picture(uint64_t* generation = nullptr);

}  // namespace replay

// Headless, scripted runs of the editor in virtual time (qzx-replay and the
// tests), of scripts in the language of frontend/script/script.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontend/script/script.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/speaker_log.h"

namespace replay {

// A path from a UTF-8 name (the names of scripts, files and directories
// are UTF-8; a narrow string would be read in another code page on
// Windows), and back.
inline std::filesystem::path path_of(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string utf8_of(const std::filesystem::path& p) {
  std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

struct frame_options {
  std::string timelapse;  // GIF file of the run's time-lapse; "" = none
  uint32_t every_ms = 250;
  std::string shots_dir;  // numbered PNGs of the same kind of frames; "" = none
  uint32_t shots_every_ms = 0;
  int scale = 0;  // 1 to 4; 0 = 2 for the time-lapse, 1 for the shots
};

struct options {
  std::string font_dir;               // DOS or host path of the interface files; "" = this build's
  std::optional<uint32_t> memory_kb;  // conventional memory for DOS memory blocks (400)
  std::string speaker_log;            // file for the tones played; "" = none
  frame_options frames;
};

// Schedule the script on the running machine from virtual time `start`; with
// `end_run` the run ends with status 124 when the script is done.
void schedule(const script& s, pc::ns_t start, bool end_run);

// A whole run as qzx-replay does it: fresh machine and editor, the script,
// the editor's exit status (124 if the script ended first, 2 for a script
// error). Machine and editor state stay as they were at the end, for tests.
int run(const std::string& script_text, const options& opt, std::string* error = nullptr);

// The shown picture as a PNG, and pages 0-3 plus the DAC as a raw dump.
bool write_shot(const std::string& file);
bool write_dump(const std::string& file);
// The tones of `log` as text, one a line: start in ms of virtual time,
// frequency in Hz, length in ms.
bool write_speaker_log(const std::string& file, const std::vector<pc::tone>& log);

// The shown picture, 320x200 0xRRGGBB, as a PNG with each pixel `scale`
// times as wide and high.
bool write_png(const std::string& file, const uint32_t* rgb, int scale);

// Records every tone the speaker plays while it is the machine's host.
class tone_recorder : public pc::host_hooks {
 public:
  void speaker(bool on, double hz) override;
  // The tones so far; one still sounding counts up to now.
  std::vector<pc::tone> tones() const;

 private:
  std::vector<pc::tone> done_;
  bool on_ = false;
  double hz_ = 0;
  pc::ns_t since_ = 0;
};

}  // namespace replay

// Whole headless runs: a fresh machine in virtual time, the editor with the
// chosen font directory, and the script's events on the machine's clock.
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "frontend/replay/frames.h"
#include "frontend/replay/replay.h"
#include "platform/dos_host.h"
#include "platform/host_fs.h"
#include "platform/machine.h"
#include "shell/session.h"

namespace replay {

namespace {

constexpr int status_script_error = 2;
constexpr int status_script_ended = 124;
constexpr uint32_t default_memory_kb = 400;

// The free space a recording gives, from its disk-free lines on.
struct disk_answer {
  bool given = false;
  uint64_t free_bytes = 0, total_bytes = 0;
} g_disk;

// The machine's host in a scripted run: the speaker's tones, the disk's free
// space as the script gives it, and the keys for the frames' pauses.
class script_host : public tone_recorder {
 public:
  bool disk_space(uint64_t* free_bytes, uint64_t* total_bytes) override {
    if (!g_disk.given) return tone_recorder::disk_space(free_bytes, total_bytes);
    *free_bytes = g_disk.free_bytes;
    *total_bytes = g_disk.total_bytes;
    return true;
  }
  void key_taken(uint8_t, bool, bool) override {
    for (frame_sampler* s : samplers) s->key_taken(pc::now());
  }
  std::vector<frame_sampler*> samplers;
};

bool is_dos_path(const std::string& p) {
  return p.size() >= 3 && std::isalpha(uint8_t(p[0])) && p[1] == ':' &&
         (p[2] == '\\' || p[2] == '/');
}

// The interface files installed with this program (../share/qzx from its
// directory) or lying beside it (the Windows zip) when they are there, else
// this build's; a build that names none (the Windows one) looks beside the
// program.
std::string default_font_dir() {
  auto holds_fonts = [](const std::string& dir) {
    dos::host_fs::status st;
    return dos::host_fs::stat(dir + "/QZX31.FNT", &st) && st.is_file;
  };
  const std::string here = dos::host_fs::program_dir();
  if (!here.empty()) {
    std::string up = here.substr(0, here.find_last_of('/') + 1);
    for (const std::string& dir : {up + "share/qzx", here})
      if (holds_fonts(dir)) return dir;
  }
  return *QZX_BUILD_FONT_DIR != 0 ? std::string(QZX_BUILD_FONT_DIR) : here;
}

// A host directory (given by the host's own name; on Windows one may look
// like a DOS path) is named to the editor by its DOS path.
bool is_host_dir(const std::string& p) {
  dos::host_fs::status st;
  return dos::host_fs::stat(p, &st) && st.is_dir;
}

// The editor on a fresh machine with the chosen font directory (a DOS path
// or a host directory; "" is the default above) and the host: false and a
// message when it cannot be given to the editor.
bool begin_with_font_dir(const options& opt, const script& sc, pc::host_hooks* host,
                         std::string* error) {
  std::string dir = opt.font_dir.empty() ? default_font_dir() : opt.font_dir;
  // A recording's own font directory, when this machine has it.
  if (opt.font_dir.empty() && !sc.font_dir.empty()) {
    std::string host_dir = dos::host_path_of(sc.font_dir.c_str());
    dos::host_fs::status st;
    if (!host_dir.empty() && dos::host_fs::stat(host_dir + "/QZX31.FNT", &st))
      dir = sc.font_dir;
    else
      std::fprintf(stderr, "qzx-replay: the recording's font directory %s is not here; using %s\n",
                   sc.font_dir.c_str(), dir.c_str());
  }
  session s;
  s.machine.memory_kb = opt.memory_kb.value_or(sc.memory_kb.value_or(default_memory_kb));
  s.machine.mode = pc::pacing::virtual_time;
  s.machine.typematic = sc.typematic.value_or(true);
  s.machine.typematic_delay_ms = sc.typematic_delay_ms;
  s.machine.typematic_rate_ms = sc.typematic_rate_ms;
  s.host = host;
  (is_dos_path(dir) && !is_host_dir(dir) ? s.font_dir : s.font_dir_host) = dir.c_str();
  int status = session_begin(s);
  if (status == session_ready) return true;
  *error = "font directory " + dir + " " + session_why(status);
  return false;
}

// A file named in the script, fixed against the current directory of the
// start: the editor may change directory while it runs.
std::string absolute_file(const std::string& name) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(path_of(name), ec);
  return ec ? name : utf8_of(abs);
}

}  // namespace

void schedule(const script& s, pc::ns_t start, bool end_run) {
  for (const action& a : s.actions) {
    switch (a.what) {
      case action::press:
      case action::release: {
        uint8_t code = a.scancode;
        bool ext = a.extended, down = a.what == action::press;
        pc::schedule(start + a.at, [code, ext, down] { pc::key_event(code, ext, down); });
        break;
      }
      case action::disk_free: {
        disk_answer d{true, a.free_bytes, a.total_bytes};
        pc::schedule(start + a.at, [d] { g_disk = d; });
        break;
      }
      case action::copy:
        // The window asked for a recovery copy here: the editor takes one
        // (into a scratch copy nobody reads), as it did in the window.
        pc::schedule(start + a.at, [] {
          static session_state scratch;
          session_want_copy(&scratch);
        });
        break;
      case action::shot:
      case action::dump: {
        bool shot = a.what == action::shot;
        std::string file = absolute_file(a.file);
        pc::schedule(start + a.at, [shot, file] {
          errno = 0;
          if (shot ? write_shot(file) : write_dump(file)) return;
          std::fprintf(stderr, "qzx-replay: cannot write %s%s%s\n", file.c_str(), errno ? ": " : "",
                       errno ? std::strerror(errno) : "");
          throw pc::program_exit{status_script_error};
        });
        break;
      }
    }
  }
  if (s.ended.how == ending::end) {
    int status = s.ended.status;
    pc::schedule(start + s.ended.at, [status] { throw pc::program_exit{status}; });
  }
  if (end_run) pc::schedule(start + s.length, [] { throw pc::program_exit{status_script_ended}; });
}

namespace {

// What differs between how the run ended and how the recorded session did.
std::string compare_ending(const ending& e, int status, pc::ns_t at) {
  if (e.how == ending::none) return "";
  std::string recorded = "the recording (line " + std::to_string(e.line) + ") ended at " +
                         ms_text(e.at) + " ms with status " + std::to_string(e.status);
  if (e.how == ending::exit && status == status_script_ended && at > e.at)
    return "the editor was still running where " + recorded;
  // A hand-made end line need not fall on an operation: the run ends at the
  // first one from then on.
  if (status == e.status && (at == e.at || (e.how == ending::end && at > e.at))) return "";
  return "this run ended at " + ms_text(at) + " ms with status " + std::to_string(status) + "; " +
         recorded;
}

// The DOS form of the current directory where a recording names another.
void note_directory(const script& s) {
  if (s.directory.empty()) return;
  std::error_code ec;
  std::string here = dos::dos_path_of(std::filesystem::current_path(ec).string());
  if (ec || strcasecmp(here.c_str(), s.directory.c_str()) == 0) return;
  std::fprintf(stderr,
               "qzx-replay: the recording was made in %s, this run is in %s: what the load dialog "
               "lists and shows may differ\n",
               s.directory.c_str(), here.c_str());
}

}  // namespace

int run(const std::string& script_text, const options& opt, std::string* error) {
  std::string message;
  script s;
  if (!parse(script_text, &s, &message)) {
    if (error) *error = message;
    return status_script_error;
  }
  g_disk = {};
  script_host host;
  std::string log_file = opt.speaker_log.empty() ? "" : absolute_file(opt.speaker_log);
  // The frames' sinks, with their files fixed before the editor changes directory.
  const frame_options& f = opt.frames;
  std::vector<std::unique_ptr<frame_sink>> sinks;
  std::vector<std::unique_ptr<frame_sampler>> samplers;
  if (!f.timelapse.empty()) {
    sinks.push_back(gif_timelapse(absolute_file(f.timelapse), f.scale ? f.scale : 2));
    samplers.push_back(std::make_unique<frame_sampler>(*sinks.back(), f.every_ms * 1'000'000ull));
  }
  if (!f.shots_dir.empty()) {
    sinks.push_back(numbered_shots(absolute_file(f.shots_dir), f.scale ? f.scale : 1));
    samplers.push_back(
        std::make_unique<frame_sampler>(*sinks.back(), f.shots_every_ms * 1'000'000ull));
  }
  for (auto& sampler : samplers) host.samplers.push_back(sampler.get());
  if (!begin_with_font_dir(opt, s, &host, &message)) {
    if (error) *error = message;
    return status_script_error;
  }
  note_directory(s);
  pc::ns_t start = pc::now();
  schedule(s, start, true);
  for (auto& sampler : samplers) sampler->start(start);
  int status = session_run();
  pc::ns_t ended = pc::now() - start;
  message = s.cut.empty() ? compare_ending(s.ended, status, ended) : s.cut;
  for (auto& sampler : samplers)
    if (!sampler->finish()) {
      if (error) *error = sampler->error();
      return status_script_error;
    }
  if (!log_file.empty() && !write_speaker_log(log_file, host.tones())) {
    if (error) *error = "cannot write " + log_file + ": " + std::strerror(errno);
    return status_script_error;
  }
  if (error) *error = message;
  return status;
}

}  // namespace replay

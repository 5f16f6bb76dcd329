// The watcher. An input counts as saved when a writer closes it or a file is
// renamed onto its name (the editor writes a temporary file and renames it),
// never while it is being written. inotify tells us of them on Linux: each
// such event is a complete file, converted at once (the events that came
// together give one conversion each input, of its last version). Elsewhere
// (or with QZX_CONVERT_WATCH=poll) the inputs' sizes and times are polled,
// and a burst of changes settles for 100 ms before the one conversion. The batch's own outputs and
// hidden files (temporary ones) are never inputs, so an output directory inside a watched one does
// not loop.
#include "convert/watch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <thread>
#include <tuple>

#include "convert/batch.h"
#include "convert/files.h"
#include "convert/info.h"
#include "convert/signals.h"

#ifdef __linux__
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace convert {

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr auto settle = std::chrono::milliseconds(100);
constexpr int poll_ms = 25;

// The inputs, their outputs, and what is watched for them.
class Watch {
 public:
  explicit Watch(const Options& o) : o_(o) {
    for (const std::string& f : o.files) {
      std::error_code error;
      bool whole = fs::is_directory(path_of(f), error);
      fs::path dir = whole ? path_of(f) : path_of(f).parent_path();
      if (dir.empty()) dir = ".";
      if (whole) dirs_.insert(key(path_of(f)));
      spelled_.emplace(key(dir), utf8_of(dir));
    }
    replan(batch_inputs(o));
  }

  // Converts input k, one line for it.
  void convert(size_t k) {
    Outcome r =
        plan_.skip[k] ? plan_.early[k] : convert_file(plan_.inputs[k], plan_.outputs[k], o_);
    if (r.ok && !r.kept) {
      std::printf("qzx-convert: %s -> %s\n", shown(plan_.inputs[k]).c_str(),
                  shown(plan_.outputs[k]).c_str());
      std::fflush(stdout);
    }
    report(plan_.inputs[k], r, o_.quiet);
  }

  void convert_all() {
    for (size_t k = 0; k < plan_.inputs.size() && !stopping(); k++) convert(k);
  }

  // The input a changed path is, taking a new sheet in a watched directory
  // as a new input; npos when the path is none of ours.
  size_t input_of(const fs::path& path) {
    std::string name = utf8_of(path.filename());
    std::string at = key(path);
    if (name.empty() || name[0] == '.' || outputs_.count(at)) return npos;
    if (auto found = index_.find(at); found != index_.end()) return found->second;
    if (!dirs_.count(key(path.parent_path())) || !is_sheet_name(path)) return npos;
    std::vector<std::string> inputs = plan_.inputs;
    inputs.push_back(utf8_of(path));
    replan(inputs);
    return index_.at(at);
  }

  // The directories to watch (those given, and those of the files given),
  // as they were given.
  std::vector<std::string> watched() const {
    std::vector<std::string> all;
    for (const auto& entry : spelled_) all.push_back(entry.second);
    return all;
  }

  const std::vector<std::string>& inputs() const { return plan_.inputs; }

  static constexpr size_t npos = size_t(-1);

 private:
  // One spelling of a path for comparisons: absolute and normal.
  static std::string key(const fs::path& p) {
    std::error_code error;
    fs::path a = fs::absolute(p.empty() ? fs::path(".") : p, error);
    return utf8_of(a.lexically_normal());
  }

  void replan(const std::vector<std::string>& inputs) {
    plan_ = plan_batch(o_, inputs);
    index_.clear();
    outputs_.clear();
    for (size_t k = 0; k < plan_.inputs.size(); k++) {
      index_[key(path_of(plan_.inputs[k]))] = k;
      outputs_.insert(key(path_of(plan_.outputs[k])));
    }
  }

  const Options& o_;
  Plan plan_;
  std::set<std::string> dirs_, outputs_;  // directories taken whole; the outputs
  std::map<std::string, std::string> spelled_;
  std::map<std::string, size_t> index_;
};

// Inputs waiting for their burst of changes to settle.
class Pending {
 public:
  void touch(size_t k) { due_[k] = Clock::now() + settle; }
  // Milliseconds until the next is due (-1: none waits).
  int wait_ms() const {
    if (due_.empty()) return -1;
    auto next = due_.begin()->second;
    for (const auto& entry : due_) next = std::min(next, entry.second);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
    return int(std::max<long>(0, long(left.count()) + 1));
  }
  // The inputs whose time has come, taken off the list.
  std::vector<size_t> due() {
    std::vector<size_t> ready;
    auto now = Clock::now();
    for (auto at = due_.begin(); at != due_.end();) {
      if (at->second <= now) {
        ready.push_back(at->first);
        at = due_.erase(at);
      } else {
        ++at;
      }
    }
    return ready;
  }

 private:
  std::map<size_t, Clock::time_point> due_;
};

void convert_due(Watch& w, Pending& pending) {
  for (size_t k : pending.due()) w.convert(k);
}

#ifdef __linux__
// inotify: a close after writing, or a rename onto the name.
bool watch_events(Watch& w) {
  int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd < 0) return false;
  std::map<int, fs::path> dirs;
  for (const std::string& d : w.watched()) {
    int wd = ::inotify_add_watch(fd, d.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    if (wd < 0) {
      std::fprintf(stderr, "qzx-convert: %s: cannot watch it\n", shown(d).c_str());
      continue;
    }
    dirs[wd] = d;
  }
  Pending pending;  // after lost events only
  alignas(inotify_event) char buffer[16384];
  while (!stopping()) {
    pollfd p{fd, POLLIN, 0};
    int n = ::poll(&p, 1, pending.wait_ms());
    std::set<size_t> saved;
    if (n > 0) {
      for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + got;) {
          auto* e = reinterpret_cast<inotify_event*>(at);
          at += sizeof(inotify_event) + e->len;
          if (e->mask & IN_Q_OVERFLOW) {
            // Changes were lost: every input may have been saved.
            for (size_t k = 0; k < w.inputs().size(); k++) pending.touch(k);
            continue;
          }
          if (e->len == 0 || !dirs.count(e->wd)) continue;
          size_t k = w.input_of(dirs[e->wd] / e->name);
          if (k != Watch::npos) saved.insert(k);
        }
      }
    }
    for (size_t k : saved) w.convert(k);
    convert_due(w, pending);
  }
  ::close(fd);
  return true;
}
#endif

// The portable way: each input's size, time and file, polled; a new sheet
// in a watched directory is a change too.
void watch_polling(Watch& w) {
  using Stamp = std::tuple<long long, long long, std::pair<uint64_t, uint64_t>>;
  auto stamp = [](const std::string& path) {
    std::error_code error, size_error;
    auto written = fs::last_write_time(path_of(path), error);
    auto size = fs::file_size(path_of(path), size_error);
    std::pair<uint64_t, uint64_t> id;
    if (error || size_error || !file_identity(path_of(path), &id)) return Stamp{-1, 0, {}};
    return Stamp{(long long)size, (long long)(written.time_since_epoch().count()), id};
  };
  std::map<std::string, Stamp> seen;
  for (const std::string& f : w.inputs()) seen[f] = stamp(f);
  Pending pending;
  while (!stopping()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
    for (const std::string& d : w.watched()) {
      std::error_code error;
      for (const fs::directory_entry& e : fs::directory_iterator(path_of(d), error)) {
        std::string path = utf8_of(e.path());
        if (!seen.count(path) && w.input_of(e.path()) != Watch::npos) seen[path] = Stamp{-1, 0, {}};
      }
    }
    for (auto& [path, last] : seen) {
      Stamp now = stamp(path);
      if (now == last) continue;
      last = now;
      size_t k = w.input_of(path_of(path));
      if (k != Watch::npos) pending.touch(k);
    }
    convert_due(w, pending);
  }
}
}  // namespace

int run_watch(const Options& o) {
  if (!fs::is_directory(path_of(o.dir))) {
    std::fprintf(stderr, "qzx-convert: %s: not a directory\n", shown(o.dir).c_str());
    return 1;
  }
  Watch w(o);
  w.convert_all();
  if (!o.quiet)
    std::fprintf(stderr, "qzx-convert: watching %zu inputs; Ctrl+C ends\n", w.inputs().size());
  const char* how = std::getenv("QZX_CONVERT_WATCH");
  bool poll_only = how && std::string(how) == "poll";
#ifdef __linux__
  if (!poll_only && watch_events(w)) return 0;
#endif
  (void)poll_only;
  watch_polling(w);
  return 0;
}

}  // namespace convert

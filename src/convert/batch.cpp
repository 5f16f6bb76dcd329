// The batch: a pool of threads takes the inputs in turn; a progress line on
// stderr when it is a terminal, a summary at the end.
#include "convert/batch.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "convert/convert.h"
#include "convert/files.h"
#include "convert/info.h"
#include "convert/signals.h"

namespace convert {

namespace {
std::mutex output_lock;
bool progress_shown = false;

void clear_progress() {
  if (progress_shown) std::fputs("\r\033[K", stderr);
}
}  // namespace

int run_batch(const Options& o) {
  namespace fs = std::filesystem;
  if (!fs::is_directory(o.dir)) {
    std::fprintf(stderr, "qzx-convert: %s: not a directory\n", o.dir.c_str());
    return 1;
  }
  size_t n = o.files.size();
  std::vector<std::string> outputs(n);
  std::vector<Outcome> early(n);
  std::vector<bool> skip(n, false);
  // Two inputs never share an output (all are in the one directory), and no
  // output replaces an input.
  std::map<std::string, size_t> taken;
  for (size_t k = 0; k < n; k++) {
    outputs[k] =
        (fs::path(o.dir) / fs::path(o.files[k]).stem()).string() + entry(o.to).extensions.front();
    std::string key = fs::path(outputs[k]).filename().string();
    auto [at, fresh] = taken.emplace(key, k);
    if (!fresh) {
      skip[k] = true;
      early[k].error = "its output " + outputs[k] + " is also the output of " + o.files[at->second];
    }
  }
  std::map<std::pair<uint64_t, uint64_t>, size_t> inputs;
  std::pair<uint64_t, uint64_t> id;
  for (size_t k = 0; k < n; k++)
    if (file_identity(o.files[k], &id)) inputs.emplace(id, k);
  for (size_t k = 0; k < n; k++) {
    if (skip[k] || !file_identity(outputs[k], &id)) continue;
    if (auto in = inputs.find(id); in != inputs.end()) {
      skip[k] = true;
      early[k].error = "its output " + outputs[k] + " is the input " + o.files[in->second];
    }
  }

  keep_freed_memory();
  bool terminal = error_is_terminal();
  std::atomic<size_t> next{0}, done{0}, failed{0};
  auto work = [&] {
    for (size_t k; !stopping() && (k = next++) < n;) {
      Outcome r = skip[k] ? early[k] : convert_file(o.files[k], outputs[k], o);
      std::lock_guard<std::mutex> hold(output_lock);
      if (!r.ok) failed++;
      if (!r.warnings.empty() || !r.ok) {
        clear_progress();
        report(o.files[k], r);
      }
      done++;
      if (terminal) {
        std::fprintf(stderr, "\r\033[K%zu/%zu converted", done.load() - failed.load(), n);
        progress_shown = true;
      }
    }
  };
  unsigned cores =
      o.jobs > 0 ? unsigned(o.jobs) : std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < std::min<size_t>(cores, n); t++) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  clear_progress();
  std::fprintf(stderr, "qzx-convert: %zu of %zu files converted", done.load() - failed.load(), n);
  if (failed) std::fprintf(stderr, ", %zu failed", failed.load());
  std::fputs(stopping() ? ", stopped by a signal\n" : "\n", stderr);
  return failed || done.load() < n ? 1 : 0;
}

}  // namespace convert

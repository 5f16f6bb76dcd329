// The batch: a pool of threads takes the inputs in turn; a progress line on
// stderr when it is a terminal, a summary at the end.
#include "convert/batch.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "convert/convert.h"
#include "convert/files.h"
#include "convert/info.h"
#include "convert/signals.h"

namespace convert {

namespace {
// Held by a worker while it reports and updates the progress line, so messages from different
// threads do not mix. It also guards progress_shown.
std::mutex output_lock;
bool progress_shown = false;

void clear_progress() {
  // Returns to the start of the line and erases it, so the next message does not run into the
  // progress text.
  if (progress_shown) std::fputs("\r\033[K", stderr);
}
}  // namespace

bool is_sheet_name(const std::filesystem::path& path) {
  std::string ext = utf8_of(path.extension());
  // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
  // accept. Lowering the case lets "A.QZX" match.
  for (char& c : ext) c = char(std::tolower(uint8_t(c)));
  return (ext == ".qzx" || ext == ".pcx") && !utf8_of(path.filename()).starts_with(".");
}

namespace {
// The output of an input, absolute, for comparisons.
std::string output_name(const Options& o, const std::string& input) {
  namespace fs = std::filesystem;
  fs::path out =
      path_of(o.dir) / path_of(utf8_of(path_of(input).stem()) + entry(o.to).extensions.front());
  return utf8_of(fs::absolute(out).lexically_normal());
}
}  // namespace

std::vector<std::string> batch_inputs(const Options& o) {
  namespace fs = std::filesystem;
  std::vector<std::string> inputs;
  // Indexes into inputs of the names found by listing a directory, as opposed to those given
  // directly.
  std::set<size_t> from_dirs;
  for (const std::string& f : o.files) {
    std::error_code error;
    // Anything that is not a directory, even a missing path, stays in the list as an input.
    if (!fs::is_directory(path_of(f), error)) {
      inputs.push_back(f);
      continue;
    }
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::directory_iterator(path_of(f), error))
      if (is_sheet_name(e.path()) && e.is_regular_file(error)) found.push_back(utf8_of(e.path()));
    // Directory iteration has no fixed order; sorting makes the batch order, and so which of two
    // clashing inputs wins, repeatable.
    std::sort(found.begin(), found.end());
    // The size is taken before the push, so it is the index the name is about to get.
    for (std::string& name : found) from_dirs.insert(inputs.size()), inputs.push_back(name);
  }
  // A sheet in a directory that another input's output would replace is that
  // output (a .pcx beside its .qzx when the outputs go there): not an input.
  std::set<std::string> outputs;
  for (const std::string& f : inputs) outputs.insert(output_name(o, f));
  std::vector<std::string> kept;
  for (size_t k = 0; k < inputs.size(); k++)
    if (!from_dirs.count(k) ||
        !outputs.count(utf8_of(fs::absolute(path_of(inputs[k])).lexically_normal())) ||
        output_name(o, inputs[k]) == utf8_of(fs::absolute(path_of(inputs[k])).lexically_normal()))
      kept.push_back(inputs[k]);
  return kept;
}

// Settles clashes before any thread starts, so workers need not coordinate their writes. A refused
// input keeps its slot with skip set and its reason in early, which keeps the four vectors
// parallel.
Plan plan_batch(const Options& o, const std::vector<std::string>& files) {
  namespace fs = std::filesystem;
  size_t n = files.size();
  Plan p;
  p.inputs = files;
  p.outputs.resize(n);
  p.early.resize(n);
  p.skip.assign(n, false);
  // Two inputs never share an output (all are in the one directory), and no
  // output replaces an input.
  std::map<std::string, size_t> taken;
  for (size_t k = 0; k < n; k++) {
    p.outputs[k] = utf8_of(path_of(o.dir) / path_of(utf8_of(path_of(files[k]).stem()) +
                                                    entry(o.to).extensions.front()));
    std::string key = utf8_of(path_of(p.outputs[k]).filename());
    // The first input claims the name: with x/a.qzx and y/a.qzx both going to a.pcx, the first is
    // converted and the second refused with an error naming the first.
    auto [at, fresh] = taken.emplace(key, k);
    if (!fresh) {
      p.skip[k] = true;
      p.early[k].error = "its output " + shown(p.outputs[k]) + " is also the output of " +
                         shown(files[at->second]);
    }
  }
  // Compares the files themselves and not their path text, so an output that reaches an input by
  // another spelling is still caught. This covers every input, including ones already refused.
  std::map<std::pair<uint64_t, uint64_t>, size_t> inputs;
  std::pair<uint64_t, uint64_t> id;
  for (size_t k = 0; k < n; k++)
    if (file_identity(path_of(files[k]), &id)) inputs.emplace(id, k);
  for (size_t k = 0; k < n; k++) {
    if (p.skip[k] || !file_identity(path_of(p.outputs[k]), &id)) continue;
    if (auto in = inputs.find(id); in != inputs.end()) {
      p.skip[k] = true;
      p.early[k].error =
          "its output " + shown(p.outputs[k]) + " is the input " + shown(files[in->second]);
    }
  }
  return p;
}

int run_batch(const Options& o) {
  namespace fs = std::filesystem;
  if (!fs::is_directory(path_of(o.dir))) {
    std::fprintf(stderr, "qzx-convert: %s: not a directory\n", shown(o.dir).c_str());
    return 1;
  }
  Plan plan = plan_batch(o, batch_inputs(o));
  size_t n = plan.inputs.size();
  if (n == 0) {
    std::fprintf(stderr, "qzx-convert: no .qzx or .pcx files in the given directories\n");
    return 1;
  }
  keep_freed_memory();
  bool terminal = error_is_terminal() && !o.quiet;
  std::atomic<size_t> next{0}, done{0}, failed{0}, kept{0};
  // Run by each pool thread and by the calling thread. It captures locals by reference, so the
  // threads must be joined before this function returns.
  auto work = [&] {
    // The atomic increment gives each index to one worker. The stop test comes first, so after a
    // signal no new file is taken while those under way finish.
    for (size_t k; !stopping() && (k = next++) < n;) {
      Outcome r = plan.skip[k] ? plan.early[k] : convert_file(plan.inputs[k], plan.outputs[k], o);
      // Taken only after the conversion, so the slow work runs in parallel and just the reporting
      // is serial.
      std::lock_guard<std::mutex> hold(output_lock);
      if (!r.ok) failed++;
      if (r.kept) kept++;
      if ((!r.warnings.empty() && !o.quiet) || !r.ok) {
        clear_progress();
        report(plan.inputs[k], r, o.quiet);
      }
      done++;
      if (terminal) {
        std::fprintf(stderr, "\r\033[K%zu/%zu converted", done.load() - failed.load(), n);
        progress_shown = true;
      }
    }
  };
  // hardware_concurrency may return 0 when the count is unknown; the max turns that into one
  // worker.
  unsigned cores =
      o.jobs > 0 ? unsigned(o.jobs) : std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  // Counting starts at 1 because this thread works too: 8 cores and 3 files give 2 pool threads
  // plus this one.
  for (unsigned t = 1; t < std::min<size_t>(cores, n); t++) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  clear_progress();
  if (!o.quiet) {
    std::fprintf(stderr, "qzx-convert: %zu of %zu files converted",
                 done.load() - failed.load() - kept.load(), n);
    if (kept) std::fprintf(stderr, ", %zu kept (--no-clobber)", kept.load());
    if (failed) std::fprintf(stderr, ", %zu failed", failed.load());
    std::fputs(stopping() ? ", stopped by a signal\n" : "\n", stderr);
  }
  // Fewer done than planned means a stop cut the batch short, which counts as failure; files kept
  // by --no-clobber do not.
  return failed || done.load() < n ? 1 : 0;
}

}  // namespace convert

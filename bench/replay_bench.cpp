// How fast the editor's virtual time runs headless: seconds of virtual time
// per wall second while the editor idles in its main loop, and for a run
// that moves the cursor with a held key.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "frontend/replay/replay.h"

namespace {

void run_script(benchmark::State& state, const std::string& script, double virtual_s) {
  double wall_s = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    int status = replay::run(script, {});
    wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (status != 124) state.SkipWithError("the editor did not run to the end of the script");
  }
  state.counters["virtual_per_wall"] = double(state.iterations()) * virtual_s / wall_s;
}

void idle(benchmark::State& state) { run_script(state, "wait 10000\n", 10.0); }
void held_key(benchmark::State& state) {
  run_script(state, "wait 3000\npress Right\nwait 7000\nrelease Right\n", 10.0);
}

BENCHMARK(idle)->Unit(benchmark::kMillisecond);
BENCHMARK(held_key)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

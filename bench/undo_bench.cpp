// The undo history with the editor's whole state (pages, DAC, settings):
// the memory 1,000 steps take and the time one undo takes on the editor's
// thread (the step applied and the state put back into the machine), for
// steps of the sizes the editor makes: cursor moves, plotted squares, 32x32
// stamps, a sheet loaded now and then. Reported as min/median/max.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "frontend/history/undo_history.h"
#include "shell/session.h"

namespace {

// The machine's state as the history reads and writes it; writes go into the
// machine as an undo's do.
struct machine_source : history::undo_history::source {
  session_state* state;
  void read(int16_t, uint8_t* into) override { std::memcpy(into, state, sizeof *state); }
  void write(const uint8_t* from) override {
    std::memcpy(state, from, sizeof *state);
    session_put_now(*state);
  }
};

// One step of the kind `kind` on the state.
void change(session_state& s, std::mt19937& rng, int kind) {
  uint8_t* d = &s.display[0][0];
  auto area = [&](size_t w, size_t h) {
    size_t at = rng() % (sizeof s.display - h * 320 - w);
    for (size_t r = 0; r < h; r++)
      for (size_t c = 0; c < w; c++) d[at + r * 320 + c] = uint8_t(rng() % 16);
  };
  switch (kind) {
    case 0:  // a cursor move: the mark off and on, the position
      area(6, 6);
      s.settings.cursor_x = int16_t((s.settings.cursor_x + 1) % 8);
      break;
    case 1:  // a plotted square, the preview pixel, the status
      area(4, 4);
      area(40, 8);
      break;
    case 2:  // a stamp
      area(32, 32);
      break;
    default:  // a sheet loaded: a page and the palette
      for (size_t i = 0; i < 64000; i++) d[size_t(rng() % 4) * 64000 + i] = uint8_t(rng());
      for (uint8_t& v : s.dac) v = uint8_t(rng() % 64);
  }
}

void undo_steps(benchmark::State& state) {
  auto s = std::make_unique<session_state>();
  session b;
  session_begin(b);
  session_copy_now(s.get(), 0);
  std::vector<double> ms;
  size_t memory = 0;
  for (auto _ : state) {
    machine_source src;
    src.state = s.get();
    history::undo_history h(sizeof(session_state));
    std::mt19937 rng(5);
    h.rest(0, src);
    for (int i = 0; i < 1000; i++) {
      h.key(uint8_t(0x10 + i % 2), false, true);
      int kind = i % 100 == 99 ? 3 : int(rng() % 3);
      change(*s, rng, kind);
      h.rest(0, src);
      h.key(uint8_t(0x10 + i % 2), false, false);
    }
    memory = h.memory();
    while (h.undo_depth() > 0) {
      h.ask(false);
      auto t0 = std::chrono::steady_clock::now();
      h.rest(0, src);
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["steps_MiB"] = double(memory) / (1 << 20);
  state.counters["undo_min_ms"] = ms.front();
  state.counters["undo_median_ms"] = ms[ms.size() / 2];
  state.counters["undo_max_ms"] = ms.back();
}

BENCHMARK(undo_steps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

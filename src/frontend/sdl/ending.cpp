#include "frontend/sdl/ending.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace sdl_front {

namespace {

volatile std::sig_atomic_t end_signal = 0;
volatile std::sig_atomic_t lost_display = 0;

constexpr int status_signal_base = 128;  // as a shell reports a signal's end
constexpr int sighup = 1;                // a lost display ends the run as a hang-up

}  // namespace

void note_end_signal(int sig) { end_signal = sig; }

void note_display_gone() { lost_display = 1; }

bool display_gone() { return lost_display != 0; }

forced_end pending_forced_end() {
  if (int sig = end_signal) return {end_cause::signal, sig, status_signal_base + sig};
  if (lost_display) return {end_cause::display_gone, 0, status_signal_base + sighup};
  return {};
}

void end_without_display(int status) {
  std::fprintf(stderr,
               "qzx: the display went away (its X server ended or dropped the connection); "
               "the editor ended after any save in progress\n");
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace sdl_front

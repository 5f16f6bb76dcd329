/*
 * Gives the window program its POSIX side: end signals are passed on to note_end_signal, failures
 * go to standard error, and the process's age is worked out from /proc and the monotonic clock.
 */
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/sdl/ending.h"
#include "frontend/sdl/process.h"

namespace sdl_front {

namespace {
// Runs inside the signal handler, so note_end_signal must stay async-signal-safe.
extern "C" void note_signal(int sig) { note_end_signal(sig); }
}  // namespace

void catch_end_signals() {
  // Zeroed flags mean no SA_RESTART: a blocking call that a signal interrupts can return with
  // EINTR.
  struct sigaction sa {};
  sa.sa_handler = note_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

void use_parent_console() {}  // standard output is the terminal's already

const char* host_help() {
  return "SIGINT, SIGTERM and SIGHUP quit without asking (status 128 + the signal), and so\n"
         "does the display going away (status 129); a save in progress is finished first,\n"
         "and unsaved work is kept for the next start (in $XDG_STATE_HOME/qzx).\n"
         "The interface files are read from the directory stored in qzx (see qzxini(1)).\n";
}

void tell_failure(const std::string& why) { std::fprintf(stderr, "qzx: %s\n", why.c_str()); }

double ms_since_process_start() {
  // The process's start time, from /proc, in clock ticks since boot.
  static double start_ms = [] {
    unsigned long long ticks = 0;
    if (FILE* f = std::fopen("/proc/self/stat", "r")) {
      char buf[1024];
      size_t n = std::fread(buf, 1, sizeof buf - 1, f);
      buf[n] = 0;
      std::fclose(f);
      // The command name may itself hold spaces or brackets, so counting starts at the last ')',
      // the end of field 2. Twenty spaces later p stands on field 22, the start time.
      const char* p = std::strrchr(buf, ')');
      for (int field = 2; p && *p && field < 22; p++)
        if (*p == ' ') field++;
      if (p) ticks = std::strtoull(p, nullptr, 10);
    }
    // At 100 ticks a second, 12345 ticks give 123450 ms.
    return double(ticks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
  }();
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6 - start_ms;
}

}  // namespace sdl_front

// The signals that ask the program to stop.
#include <signal.h>

#include <atomic>

#include "convert/signals.h"

namespace convert {

namespace {
// The signal that asked the program to stop, or 0.
std::atomic<int> stop_signal{0};

void on_signal(int sig) { stop_signal.store(sig); }
}  // namespace

void stop_on_signals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
  }
}

bool stopping() { return stop_signal.load() != 0; }

void end_if_stopped() {
  if (int sig = stop_signal.load()) {
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  }
}

}  // namespace convert

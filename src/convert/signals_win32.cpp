// The console events that ask the program to stop on Windows: Ctrl+C,
// Ctrl+Break and closing the console, as SIGINT, SIGTERM and SIGHUP do
// elsewhere.
#include <windows.h>

#include <atomic>

#include "convert/signals.h"

namespace convert {

namespace {
std::atomic<bool> stop{false};

// The first event asks to stop; a second one ends the program at once (the
// system's own handler). A closing console waits here for the exit, which
// the system would otherwise take as soon as this returns.
BOOL WINAPI on_console_event(DWORD event) {
  if (stop.exchange(true)) return FALSE;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(INFINITE);
  return TRUE;
}
}  // namespace

void stop_on_signals() { SetConsoleCtrlHandler(on_console_event, TRUE); }

bool stopping() { return stop.load(); }

// Ends as a console program that Ctrl+C ended does.
void end_if_stopped() {
  if (stop.load()) ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace convert

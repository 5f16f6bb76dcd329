// The window program on Windows: console events instead of signals, the
// console of the program that started it, the start time from the system.
#include <SDL.h>
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "frontend/sdl/ending.h"
#include "frontend/sdl/process.h"

namespace sdl_front {

namespace {

// Ctrl+C and Ctrl+Break end the run as SIGINT does elsewhere; closing the
// console, logging off or shutting down as SIGTERM. Windows ends the process
// once this returns from a close: it waits instead, until the editor has
// ended the run and the process exits.
BOOL WINAPI note_console_event(DWORD event) {
  bool closing =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  note_end_signal(closing ? SIGTERM : SIGINT);
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);  // the window may be asleep waiting for events
  if (closing) Sleep(INFINITE);
  return TRUE;
}

bool valid(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE;
}

bool g_console = false;  // standard error reaches someone (a console, a pipe, a file)

}  // namespace

void catch_end_signals() { SetConsoleCtrlHandler(note_console_event, TRUE); }

void use_parent_console() {
  // Handles given by the starter (a redirection, a pipe) are kept as they are.
  g_console = valid(STD_ERROR_HANDLE);
  if (valid(STD_OUTPUT_HANDLE) && valid(STD_ERROR_HANDLE)) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  g_console = true;
  if (!valid(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
  if (!valid(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
}

const char* host_help() {
  return "Ctrl+C and Ctrl+Break in the console it was started from quit without asking\n"
         "(status 130), and so does closing that console (status 143); a save in progress\n"
         "is finished first, and unsaved work is kept for the next start (in\n"
         "%LOCALAPPDATA%\\QZX). The interface files are read from the directory stored in\n"
         "qzx.exe (see qzxini.exe --help), or beside qzx.exe when that one lacks them.\n";
}

void tell_failure(const std::string& why) {
  std::fprintf(stderr, "qzx: %s\n", why.c_str());
  std::fflush(stderr);
  if (g_console) return;
  std::string text = "QZX cannot start:\n\n" + why;
  int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring w(size_t(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, w.data(), n);
  MessageBoxW(nullptr, w.c_str(), L"QZX", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

double ms_since_process_start() {
  FILETIME created{}, exited{}, kernel{}, user{}, now{};
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  GetSystemTimePreciseAsFileTime(&now);
  auto units = [](const FILETIME& t) {
    return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return double(units(now) - units(created)) / 10'000.0;
}

}  // namespace sdl_front

// The editor's lifecycle as the front ends and tests see it.
#include "shell/session.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/rest.h"
#include "base/state.h"
#include "platform/dos_host.h"
#include "shell/program.h"

namespace {

// The DOS path of a host directory, "" when it has none.
// Host paths are UTF-8 (Windows takes them so only as UTF-8 paths, never in
// its narrow code page).
std::string dos_dir_of(const char* host_dir) {
  std::error_code ec;
  std::u8string given(reinterpret_cast<const char8_t*>(host_dir));
  std::filesystem::path abs = std::filesystem::absolute(std::filesystem::path(given), ec);
  if (ec) return "";
  std::u8string whole = abs.lexically_normal().u8string();
  return dos::dos_path_of(std::string(whole.begin(), whole.end()));
}

session_state* copy_into = nullptr;  // the copy asked for
bool copy_done = false;
const session_state* resume_from = nullptr;
bool rest_watch_wanted = false;
// The palette a rest watcher put back: traceless work restores the DAC (and
// the picture's change flag) as it found them, so it is written after.
uint8_t put_dac[768];
bool dac_put = false;

void take(session_state* s, int16_t where) {
  pc::read_display(s->display);
  pc::read_dac(s->dac);
  read_settings(&s->settings, where);
}

void at_rest(int16_t where, void (*clean)(), bool watch) {
  pc::begin_traceless();
  if (clean) clean();
  // The watcher first: a copy taken at the same rest holds what it put back.
  if (watch) session_rest_watcher(where);
  bool copied = copy_into != nullptr;
  if (copied) {
    take(copy_into, where);
    if (dac_put) std::memcpy(copy_into->dac, put_dac, sizeof put_dac);
    copy_into = nullptr;
    copy_done = true;
  }
  if (clean) clean();
  pc::end_traceless();
  if (dac_put) pc::write_dac(put_dac);  // without cost; the picture shows as changed
  dac_put = false;
  if (copied && session_copy_made) session_copy_made();
}

void take_wanted(int16_t where, void (*clean)()) {
  bool watch = rest_watch_wanted && session_rest_watcher;
  rest_watch_wanted = false;
  if (copy_into || watch) at_rest(where, clean, watch);
}

void put_back() {
  pc::write_display(resume_from->display);
  pc::write_dac(resume_from->dac);
  put_settings(&resume_from->settings);
  settle_after_copy(resume_from->settings.taken_at);
}

int run(int (*entry)()) {
  int status;
  try {
    status = entry();
  } catch (const pc::program_exit& e) {
    status = e.status;
  }
  pc::set_host(nullptr);
  copy_into = nullptr;
  copy_wanted = 0;
  rest_watch_wanted = false;
  paused_at = -1;
  return status;
}

}  // namespace

int session_begin(const session& s) {
  pc::set_host(nullptr);
  pc::machine_reset(s.machine);
  editor_reset();
  if (s.font_dir_host) {
    std::string dir = dos_dir_of(s.font_dir_host);
    if (dir.empty()) return session_font_dir_unnamed;
    if (set_font_dir(dir.c_str()) != 0) return session_font_dir_too_long;
  } else if (s.font_dir && set_font_dir(s.font_dir) != 0) {
    return session_font_dir_too_long;
  }
  copy_into = nullptr;
  copy_done = false;
  rest_watch_wanted = false;
  copy_taker = take_wanted;
  pc::set_host(s.host);
  return session_ready;
}

const char* session_why(int status) {
  switch (status) {
    case session_ready:
      return "";
    case session_font_dir_unnamed:
      return "has no DOS name";
    default:
      return "is longer than 127 characters";
  }
}

bool session_unsaved() { return unsaved == 1; }

const char* session_font_dir() { return font_dir; }

int session_run() { return run(qzx_main); }

int session_resume(const session_state& s) {
  resume_from = &s;
  return run([] { return qzx_resume(put_back); });
}

void session_want_copy(session_state* into) {
  copy_into = into;
  copy_done = false;
  copy_wanted = 1;
}

void (*session_copy_asked)() = nullptr;
void (*session_copy_made)() = nullptr;

void session_want_copy_soon(session_state* into) {
  pc::schedule(pc::now() + 1, [into] {
    session_want_copy(into);
    if (session_copy_asked) session_copy_asked();
  });
}

bool session_copy_taken() {
  bool done = copy_done;
  copy_done = false;
  return done;
}

void session_copy_now(session_state* into, int16_t where) { take(into, where); }

void session_put_now(const session_state& s) {
  pc::write_display(s.display);
  std::memcpy(put_dac, s.dac, sizeof put_dac);
  dac_put = true;
  put_settings(&s.settings);
}

void (*session_rest_watcher)(int16_t where) = nullptr;

bool session_rest_now() {
  if (paused_at < 0 || !session_rest_watcher) return false;
  // The recovery copy keeps to the rests themselves.
  session_state* copy = copy_into;
  copy_into = nullptr;
  at_rest(paused_at, paused_clean, true);
  copy_into = copy;
  return true;
}

void session_want_rest() {
  rest_watch_wanted = true;
  copy_wanted = 1;
}

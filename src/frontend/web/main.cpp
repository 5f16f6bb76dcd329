// qzx in a browser tab: the editor on its PC, paced to the wall clock, its
// picture on the page's canvas, its keys from the canvas, and drive C: in the
// tab's file system, where the working directory persists (IndexedDB).
#include <emscripten.h>
#include <emscripten/html5.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "formats/formats.h"
#include "frontend/history/editor_history.h"
#include "frontend/record/recorder.h"
#include "frontend/web/host.h"
#include "frontend/web/page.h"
#include "frontend/web/recovery.h"
#include "graphics/graphics.h"
#include "platform/machine.h"
#include "shell/session.h"

namespace {

constexpr char canvas[] = "#screen";
constexpr char work_dir[] = "/qzx";          // the page mounts and persists it
constexpr char fonts_dos[] = "C:\\FONTS\\";  // the interface files, built in at /fonts
// The tab's recording (?record), outside drive C:'s working directory: the
// page downloads it.
constexpr char recording_path[] = "/qzx-recording.txt";

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* host) {
  // Handled keys are the PC's: the page's default action (scroll, focus
  // change, navigation) is prevented.
  return static_cast<web_front::page_host*>(host)->key(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN);
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* host) {
  static_cast<web_front::page_host*>(host)->blur();
  return EM_FALSE;
}

void listen(web_front::page_host* host) {
  emscripten_set_keydown_callback(canvas, host, true, host ? on_key : nullptr);
  emscripten_set_keyup_callback(canvas, host, true, host ? on_key : nullptr);
  emscripten_set_blur_callback(canvas, host, true, host ? on_blur : nullptr);
}

web_front::page_keeper* g_keeper = nullptr;  // of the running editor

int run_editor(web_front::page_host& host) {
  // The work of a tab that was closed without saving, first.
  web_front::page_keeper keeper;
  std::unique_ptr<session_state> recovered = web_front::offer_recovery(keeper);
  host.set_keeper(&keeper);
  g_keeper = &keeper;
  std::optional<record::session_recorder> recorder;
  if (qzx_page_recording()) {
    recorder.emplace(recording_path);
    if (!recorder->ok()) {
      std::fprintf(stderr, "qzx: cannot record: %s\n", recorder->error().c_str());
      recorder.reset();
    } else {
      // A replay starts from a fresh editor, not from recovered work.
      if (recovered)
        qzx_page_note(
            "The recording starts from recovered work: qzx-replay cannot run it again exactly.");
      recorder->attach(host);
    }
  }
  session s;
  s.machine.mode = pc::pacing::real_time;
  s.machine.typematic = false;  // the browser's key repeat arrives as repeated make codes
  s.font_dir = fonts_dos;
  s.host = recorder ? static_cast<pc::host_hooks*>(&*recorder) : &host;
  if (int begun = session_begin(s); begun != session_ready) {
    // Nothing runs without its interface files and its host; recovered work
    // stays kept.
    std::fprintf(stderr, "qzx: font directory %s %s\n", fonts_dos, session_why(begun));
    host.set_keeper(nullptr);
    g_keeper = nullptr;
    return 1;
  }
  if (::chdir(work_dir) != 0) std::perror(work_dir);
  if (recorder) recorder->begin(s.machine, "browser tab");
  // The tab's memory is fixed: the history gets 12 MiB of it.
  history::editor_history undo(12u << 20);
  if (recorder) undo.asked = [&recorder](bool redo) { recorder->undo_asked(redo); };
  host.set_undo(&undo);
  int status = recovered ? session_resume(*recovered) : session_run();
  if (status == 0 || !session_unsaved()) keeper.clean_end();
  if (recorder) recorder->finish(status);
  host.set_undo(nullptr);
  host.set_keeper(nullptr);
  g_keeper = nullptr;
  return status;
}

// The sheet as it is (a .qzx file), for the page's share link once the
// editor has ended.
std::vector<uint8_t> g_shared;

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE int qzx_share_sheet() {
  formats::Picture sheet = formats::blank(formats::sheet_width, formats::sheet_height);
  for (int y = 0; y < sheet.height; y++)
    for (int x = 0; x < sheet.width; x++) sheet.at(x, y) = pc::page_pixel(sheet_page, x, y);
  for (int i = 0; i < 768; i++) sheet.palette[size_t(i)] = pc::dac_entry(i / 3, i % 3);
  g_shared = formats::write_page_file(sheet);
  return int(g_shared.size());
}
EMSCRIPTEN_KEEPALIVE const uint8_t* qzx_shared_bytes() { return g_shared.data(); }
// While the editor runs the sheet is shared as a save writes it, from its
// next rest (qzx_page_shared); 0 when it does not run.
EMSCRIPTEN_KEEPALIVE int qzx_share_request() {
  if (!g_keeper) return 0;
  g_keeper->want_share();
  qzx_page_wake();
  return 1;
}
// For the page's question before it is closed.
EMSCRIPTEN_KEEPALIVE int qzx_unsaved() { return session_unsaved(); }
// The PC's clock in ms, for measurements.
EMSCRIPTEN_KEEPALIVE double qzx_virtual_ms() { return double(pc::now()) / 1e6; }
}

int main() {
  for (;;) {
    web_front::page_host host;
    listen(&host);
    qzx_page_started();
    int status = run_editor(host);
    listen(nullptr);
    qzx_page_speaker(0, 0, 0);
    qzx_page_ended(status, host.output().data(), int(host.output().size()));
    qzx_page_wait_restart();
  }
}

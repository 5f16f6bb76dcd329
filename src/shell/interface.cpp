// The interface files at start-up: the title picture, a short wait, then the
// glyph sheet and the interface palette.
#include <cstring>

#include "base/keyboard.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "files/files.h"
#include "graphics/graphics.h"
#include "platform/dos.h"
#include "shell/dialogs.h"
#include "shell/program.h"

namespace {

constexpr uint8_t title_ticks = 50;  // about 2.7 s of the 18.2 Hz timer

// Without its interface files the editor cannot draw anything: back to text
// mode, say which file failed, and end with status 255.
[[noreturn]] void load_failed(const char* message) {
  remove_keyboard();
  set_text_mode();
  suppress_break(0);
  dos::write_stdout(message, static_cast<uint16_t>(std::strlen(message)));
  dos::exit(255);
}

}  // namespace

void load_interface() {
  if (read_page_file(join_path(font_dir, "QZX31TIT.FNT"), screen_page) != file_done)
    load_failed("\aQZX31TIT.FNT Load Error...\n");
  flush_keyboard();
  set_tick_byte(0);
  while (tick_byte() < title_ticks && peek_key() == 0) {
  }
  clear_page(0);
  if (read_page_file(join_path(font_dir, "QZX31.FNT"), font_page) != file_done)
    load_failed("\aQZX31.FNT Load Error...\n");
}

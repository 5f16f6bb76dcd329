// Program entry, start-up and shutdown, the main loop with its command keys.
#include "shell/program.h"

#include <cstring>

#include "base/keyboard.h"
#include "base/rest.h"
#include "base/state.h"
#include "cell/cell.h"
#include "colour/colour.h"
#include "graphics/graphics.h"
#include "platform/dos.h"
#include "sheet/sheet.h"
#include "shell/dialogs.h"
#include "shell/main_screen.h"

static int start_drive;       // the current drive at start-up
static char start_dir[128];   // its current directory, without drive and leading backslash
static bool start_dir_known;  // false when DOS could not report it
bool main_screen_drawn;       // the title picture is over: the main screen was drawn

void suppress_break(int flag) { dos::set_break(flag != 1); }

// Ctrl-Break off, the start directory remembered, graphics mode, the
// keyboard handler.
static void start_machine() {
  main_screen_drawn = false;
  suppress_break(1);
  start_drive = dos::get_drive();
  start_dir[0] = 0;
  start_dir_known = dos::get_cwd(0, start_dir) == dos::ok;
  start_dir[127] = 0;
  set_graphics_mode();
  install_keyboard();
}

void qzx_start() {
  start_machine();
  load_interface();
}

static int run_until_quit();

int qzx_main() {
  qzx_start();
  draw_main_screen();
  main_screen_drawn = true;
  return run_until_quit();
}

int qzx_resume(void (*put_back)()) {
  start_machine();
  put_back();
  main_screen_drawn = true;
  return run_until_quit();
}

// The main loop until the run ends, then the shutdown.
static int run_until_quit() {
  for (;;) {
    main_loop();
    if (unsaved != 1 || confirm_quit() == 0) break;
  }
  remove_keyboard();
  set_text_mode();
  flush_keyboard();
  dos::set_drive(start_drive);
  // A directory that could not be read at start is left alone: changing to
  // an empty name would land in the root.
  if (start_dir_known) {
    char path[130] = "\\";
    std::strcat(path, start_dir);
    dos::chdir(path);
  }
  suppress_break(0);
  return 0;
}

void main_loop() {
  draw_cursor_mark();
  draw_table_mark();
  while (!(key_down[sc_alt] && key_down[sc_x])) {
    on_step(sc_up, cursor_up);
    on_step(sc_down, cursor_down);
    on_step(sc_left, cursor_left);
    on_step(sc_right, cursor_right);
    if (key_down[sc_space]) {
      // The first change of a run turns the file name to its unsaved style.
      const uint8_t was_unsaved = unsaved;
      plot_cell();
      if (unsaved != was_unsaved) show_file_name();
    }
    if (key_down[sc_tab]) pick_color();
    if (key_down[sc_r]) {
      erase_cursor_mark();
      rgb_change(cur_color);
      draw_cursor_mark();
      show_file_name();
    }
    if (key_down[sc_c]) colour_change();
    if (key_down[sc_b]) toggle_grid();
    if (key_down[sc_k]) key_speed_dialog();
    if (key_down[sc_w]) edit_size_dialog();
    if (key_down[sc_a]) {
      clear_colour();
      show_file_name();
    }
    if (key_down[sc_f1]) {
      shift_cell();
      show_file_name();
    }
    if (key_down[sc_f2]) {
      flip_cell();
      show_file_name();
    }
    if (key_down[sc_f3]) {
      convert_colour(get_pixel(sample_x(cursor_x), sample_y(cursor_y)));
      show_file_name();
    }
    if (key_down[sc_f4]) {
      set_transparent_colour();
      show_file_name();
    }
    if (key_down[sc_p]) {
      sheet_editor();
      show_status();
      show_file_name();
    }
    if (copy_wanted) take_copy(rest_main);
    if (left_shift_up() == 0) rest_pause(rest_main, nullptr, repeat_pause);
  }
  erase_cursor_mark();
  erase_table_mark();
}

// The save dialog, the error panel shared by the file dialogs, and the free
// space of a drive.
#include <cstdio>

#include "base/dialog.h"
#include "base/keyboard.h"
#include "base/state.h"
#include "base/text.h"
#include "files/files.h"
#include "files/files_internal.h"
#include "graphics/graphics.h"
#include "platform/dos.h"

uint32_t disk_free_bytes(int16_t drive) {
  uint16_t sectors = 0, clusters = 0, bytes = 0, total = 0;
  if (dos::disk_free(drive, &sectors, &clusters, &bytes, &total) != dos::ok) return 0;
  // Today's disks hold more than 32 bits can count: multiply wide and saturate.
  uint64_t free_bytes = uint64_t(sectors) * clusters * bytes;
  return free_bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(free_bytes);
}

void error_panel(const char* title, int16_t title_x) {
  dialog_frame frame{69, 69, 250, 98, sheet_page, font_page, 0};
  if (!open_dialog(&frame, filled)) return;
  draw_text(title, title_x, 80, font_page, op_transparent);
  show_dialog(frame);
  dos::put_char(7);
  while (!key_down[sc_esc]) {
  }
  close_dialog(frame);
  key_used(sc_esc);
}

// The dialog's layout inside its frame, on the font page.
static void draw_save_layout() {
  draw_sunken(105, 98, 215, 110, ui_field);
  draw_text("[ file save ]", 115, 101, font_page, op_transparent);
  draw_sunken(126, 113, 193, 124, ui_black);
  draw_text(file_name, 129, 116, font_page, op_transparent);
  draw_text(".qzx     .pcx", 115, 129, font_page, op_transparent);
  draw_sunken(100, 140, 220, 162, ui_box);
  draw_text("bytes free", 124, 153, font_page, op_transparent);
}

static void show_free_space() {
  char digits[12];
  int n = snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(disk_free_bytes(0)));
  draw_rect(110, 144, 210, 151, ui_box, filled, op_copy);
  draw_text(digits, int16_t(200 - 8 * n), 144, sheet_page, op_transparent);
}

static void draw_text_cursor(int p) {
  draw_rect(int16_t(129 + 8 * p), 115, int16_t(134 + 8 * p), 122, ui_white, filled, op_xor);
}

static void redraw_name() {
  draw_rect(129, 115, 190, 122, ui_black, filled, op_copy);
  draw_text(file_name, 129, 116, sheet_page, op_transparent);
}

static bool name_key(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Name entry: true when Enter accepts a non-empty name, false on Esc.
static bool edit_name() {
  int p = 0;
  while (p < 13 && file_name[p] != 0 && file_name[p] != '.' && file_name[p] != ' ') p++;
  if (p > 7) p = 7;
  draw_text_cursor(p);
  for (;;) {
    uint8_t c = uint8_t(read_key() & 0xFF);
    if (name_key(c)) {
      file_name[p] = char(c);
      redraw_name();
      if (p < 7) p++;
      draw_text_cursor(p);
    } else if (c == 8) {
      file_name[p] = 0;
      redraw_name();
      if (p > 0) p--;
      draw_text_cursor(p);
    } else if (c == 27) {
      return false;
    } else if (c == 13 && file_name[0] != 0) {
      draw_text_cursor(p);
      return true;
    }
  }
}

// The buttons in format order, .qzx then .pcx.
static constexpr choice_buttons save_formats{{110, 162}, {156, 208},      127, 137, {115, 167},
                                             129,        {".qzx", ".pcx"}};

// Format choice: the chosen format on Enter, -1 on Esc. Only the .qzx
// button is drawn at first; the .pcx one stays as the layout has it.
static int16_t choose_format() {
  key_used(sc_enter);
  flush_keyboard();
  int16_t format = format_qzx;
  draw_choice_button(save_formats, format_qzx, true);
  while (!key_down[sc_esc]) {
    choice_keys(save_formats, &format);
    if (key_down[sc_enter]) return format;
  }
  return -1;
}

int16_t save_dialog() {
  dialog_frame frame{89, 94, 231, 166, sheet_page, font_page, 0};
  if (!open_dialog(&frame, outline)) return dialog_closed;
  draw_save_layout();
  show_dialog(frame);
  flush_keyboard();
  show_free_space();

  int16_t format = edit_name() ? choose_format() : -1;
  close_dialog(frame);
  keys_used({sc_esc, sc_enter});
  if (format < 0) {
    flush_keyboard();
    return dialog_closed;
  }
  int16_t status;
  if (format == format_qzx) {
    status = write_page_file(join_path(file_name, ".qzx"), sheet_page);
  } else {
    status = write_pcx(join_path(file_name, ".pcx"), sheet_page);
    select_draw_page(sheet_page);
  }
  if (status != file_done)
    error_panel("[ file save error ]", 92);
  else
    unsaved = 0;
  return status;
}

// The load dialog with its directory browser.
#include <cstring>

#include "files/files.h"
#include "files/files_internal.h"
#include "files/listing.h"
#include "graphics/graphics.h"
#include "platform/dos.h"
#include "base/keyboard.h"
#include "base/state.h"
#include "base/tone.h"
#include "base/text.h"

void show_directory() {
  char dir[3 + 128] = {char('A' + dos::get_drive()), ':', '\\'};
  dos::get_cwd(0, dir + 3);
  dir[sizeof dir - 1] = 0;
  size_t length = strlen(dir);
  const char* shown = length <= 22 ? dir : dir + length - 23;
  draw_sunken(70, 92, 250, 102, 21);
  draw_text(shown, 72, 94, sheet_page, op_transparent);
}

void draw_scroll_thumb(int16_t r, int16_t d, int16_t i) {
  if (i <= 1) {
    draw_raised(242, 108, 248, 158);
    return;
  }
  float f = float(40.0 / (i - 1) * (d + r));
  if (f > 40) f = 40;
  draw_rect(241, 107, 249, 159, 18, 1, op_copy);
  draw_raised(242, int16_t(108 + f), 248, int16_t(118 + f));
}

// Browser state of one run of the dialog.
struct browser {
  int16_t format;
  int d, r;
};

enum browse_end { end_close, end_format, end_load };

static void draw_load_layout() {
  select_draw_page(font_page);
  draw_rect(59, 59, 261, 175, 0, 0, op_copy);
  draw_raised(60, 60, 260, 174);
  draw_sunken(85, 63, 235, 75, 23);
  draw_text("[ file load ]", 115, 66, font_page, op_transparent);
  draw_text(".qzx     .pcx", 115, 80, font_page, op_transparent);
  draw_sunken(70, 92, 250, 102, 21);
  draw_sunken(70, 106, 235, 160, 18);
  draw_sunken(240, 106, 250, 160, 18);
  draw_text("total files : 000", 92, 164, font_page, op_transparent);
}

static void draw_load_buttons(int16_t format) {
  draw_button(110, 78, 156, 88, 115, 80, ".qzx", format == format_qzx);
  draw_button(162, 78, 208, 88, 167, 80, ".pcx", format == format_pcx);
}

static void clear_list_box() { draw_rect(71, 107, 234, 159, 18, 1, op_copy); }

static void draw_row(int k, int index) {
  const list_entry& e = listing.entry[index];
  int16_t y = int16_t(110 + 10 * k);
  draw_text(e.name, 90, y, sheet_page, op_transparent);
  draw_text(e.info, 175, y, sheet_page, op_transparent);
}

static void draw_highlight(int r) {
  draw_rect(74, int16_t(108 + 10 * r), 230, int16_t(118 + 10 * r), 15, 1, op_xor);
}

static void draw_thumb(const browser& b) {
  draw_scroll_thumb(int16_t(b.r), int16_t(b.d), listing.count);
}

static void redraw_list(const browser& b) {
  clear_list_box();
  for (int k = 0; k < 5 && b.d + k < listing.count; k++) draw_row(k, b.d + k);
  draw_highlight(b.r);
  draw_thumb(b);
}

// Format choice: true on Enter, false on Esc.
static bool choose_format(browser* b) {
  b->format = format_qzx;
  show_directory();
  draw_load_buttons(b->format);
  for (;;) {
    if (key_down[sc_esc]) return false;
    if (key_down[sc_left] && b->format == format_pcx) {
      b->format = format_qzx;
      draw_load_buttons(b->format);
    }
    if (key_down[sc_right] && b->format == format_qzx) {
      b->format = format_pcx;
      draw_load_buttons(b->format);
    }
    if (key_down[sc_enter]) {
      key_down[sc_enter] = 0;
      return true;
    }
  }
}

static void list_and_show(browser* b) {
  list_directory(b->format);
  for (int k = 0; k < 5 && k < listing.count; k++) draw_row(k, k);
  draw_rect(192, 164, 224, 171, 24, 1, op_copy);
  draw_number3(listing.files, 192, 164, sheet_page, op_transparent);
  b->d = 0;
  b->r = 0;
  draw_thumb(*b);
  draw_highlight(0);
}

static void move_up(browser* b) {
  draw_highlight(b->r);
  if (b->r > 0) {
    b->r--;
  } else {
    b->d--;
    copy_block_fast(90, 110, 214, 160, 90, 110, sheet_page, font_page);
    copy_block_fast(90, 110, 214, 148, 90, 120, font_page, sheet_page);
    draw_rect(90, 110, 214, 119, 18, 1, op_copy);
    draw_row(0, b->d);
  }
  draw_highlight(b->r);
  draw_thumb(*b);
}

static void move_down(browser* b) {
  draw_highlight(b->r);
  if (b->r < 4) {
    b->r++;
  } else {
    b->d++;
    copy_block_fast(90, 110, 214, 160, 90, 110, sheet_page, font_page);
    copy_block_fast(90, 120, 214, 158, 90, 110, font_page, sheet_page);
    draw_rect(90, 150, 214, 158, 18, 1, op_copy);
    draw_row(4, b->d + 4);
  }
  draw_highlight(b->r);
  draw_thumb(*b);
}

// Browsing passes until the dialog closes, loads, or goes back to the format
// choice; directory changes and deletions list again and go on.
static browse_end browse(browser* b, int* chosen) {
  list_and_show(b);
  for (;;) {
    const int i = listing.count;
    if (key_down[sc_up] && b->d + b->r > 0) {
      move_up(b);
      key_down[sc_up] = 0;
    }
    if (key_down[sc_down] && b->d + b->r < i - 1) {
      move_down(b);
      key_down[sc_down] = 0;
    }
    if (key_down[sc_pgdn] && b->d < i - 5) {
      b->d += 4;
      if (b->d + 4 >= i - 1) b->d = i - 5;
      redraw_list(*b);
      key_down[sc_pgdn] = 0;
    }
    if (key_down[sc_pgup] && b->d > 0) {
      b->d = b->d - 4 < 0 ? 0 : b->d - 4;
      redraw_list(*b);
      key_down[sc_pgup] = 0;
    }
    if (key_down[sc_home]) {
      b->d = 0;
      redraw_list(*b);
      key_down[sc_home] = 0;
    }
    if (key_down[sc_end]) {
      b->d = i - 5 < 0 ? 0 : i - 5;
      redraw_list(*b);
      key_down[sc_end] = 0;
    }
    if (key_down[sc_tab]) {
      clear_list_box();
      key_down[sc_tab] = 0;
      return end_format;
    }
    if (key_down[sc_enter]) {
      key_down[sc_esc] = 0;
      key_down[sc_enter] = 0;
      if (i > 0) {
        const list_entry& e = listing.entry[b->d + b->r];
        if (!is_directory(e)) {
          *chosen = b->d + b->r;
          return end_load;
        }
        dos::chdir(e.name);
        clear_list_box();
        show_directory();
        list_and_show(b);
        continue;
      }
    }
    if (key_down[sc_del] && i > 0 && !is_directory(listing.entry[b->d + b->r])) {
      beep(2000);
      if (delete_dialog(b->format, listing.entry[b->d + b->r].name) == 1) {
        clear_list_box();
        list_and_show(b);
        continue;
      }
    }
    if (key_down[sc_esc]) return end_close;
  }
}

static void close_load_dialog(uint16_t block) {
  restore_block(59, 59, block, font_page, op_copy);
  free_block(block);
  copy_block_fast(59, 59, 261, 175, 59, 59, font_page, sheet_page);
}

static int16_t load_entry(int16_t format, const list_entry& e) {
  char name[sizeof e.name];
  memcpy(name, e.name, sizeof name);
  int16_t status = format == format_pcx ? read_pcx(join_path(name, ".pcx"), sheet_page, op_copy)
                                        : read_page_file(join_path(name, ".qzx"), sheet_page);
  if (status != 0)
    error_panel("[ file load error ]", 92);
  else
    unsaved = 0;
  memset(file_name, 0, 12);
  memcpy(file_name, name, strlen(name));
  return status;
}

int16_t load_dialog() {
  uint16_t block = save_block(59, 59, 261, 176, sheet_page);
  if (block == 0) return dialog_closed;
  draw_load_layout();
  select_draw_page(sheet_page);
  copy_block_fast(59, 59, 261, 175, 59, 59, font_page, sheet_page);
  browser b{format_qzx, 0, 0};
  int chosen = -1;
  browse_end end = end_format;
  while (end == end_format) {
    if (!choose_format(&b)) {
      end = end_close;
      break;
    }
    end = browse(&b, &chosen);
  }
  close_load_dialog(block);
  const int16_t status = end == end_load ? load_entry(b.format, listing.entry[chosen]) : dialog_closed;
  key_down[sc_esc] = 0;
  key_down[sc_enter] = 0;
  return status;
}

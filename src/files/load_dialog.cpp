// The load dialog with its directory browser.
#include <cstring>

#include "base/dialog.h"
#include "base/keyboard.h"
#include "base/state.h"
#include "base/text.h"
#include "base/tone.h"
#include "files/files.h"
#include "files/files_internal.h"
#include "files/listing.h"
#include "graphics/graphics.h"
#include "platform/dos.h"

void show_directory() {
  char dir[3 + 128] = {char('A' + dos::get_drive()), ':', '\\'};
  dos::get_cwd(0, dir + 3);
  dir[sizeof dir - 1] = 0;
  size_t length = strlen(dir);
  // A path longer than 22 characters shows only its last 23: a length of 30 starts at character 7.
  const char* shown = length <= 22 ? dir : dir + length - 23;
  draw_sunken(70, 92, 250, 102, ui_edge_deep);
  draw_text(shown, 72, 94, sheet_page, op_transparent);
}

// Places the thumb for entry d + r of i. With one entry or none it fills the whole track, which
// also keeps i - 1 from being a zero divisor.
void draw_scroll_thumb(int16_t r, int16_t d, int16_t i) {
  if (i <= 1) {
    draw_raised(242, 108, 248, 158);
    return;
  }
  // The thumb is 10 pixels high in a track of 50, so it travels 40: entry 5 of 11 gives 40 / 10 *
  // 5 = 20, a thumb from 128 to 138.
  float f = float(40.0 / (i - 1) * (d + r));
  if (f > 40) f = 40;
  draw_rect(241, 107, 249, 159, ui_box, filled, op_copy);
  draw_raised(242, int16_t(108 + f), 248, int16_t(118 + f));
}

// Browser state of one run of the dialog.
struct browser {
  int16_t format;
  // d is the index of the first entry shown and r the highlighted row, 0 to 4; the selected entry
  // is d + r, which stays below the count unless the list is empty.
  int d, r;
};

// Why browsing ended: end_format sends load_dialog back to the format choice, the other two leave
// its loop.
enum browse_end { end_close, end_format, end_load };

// The dialog's layout inside its frame, on the font page.
static void draw_load_layout() {
  draw_sunken(85, 63, 235, 75, ui_field);
  draw_text("[ file load ]", 115, 66, font_page, op_transparent);
  draw_text(".qzx     .pcx", 115, 80, font_page, op_transparent);
  draw_sunken(70, 92, 250, 102, ui_edge_deep);
  draw_sunken(70, 106, 235, 160, ui_box);
  draw_sunken(240, 106, 250, 160, ui_box);
  draw_text("total files : 000", 92, 164, font_page, op_transparent);
}

// The buttons in format order, .qzx then .pcx.
static constexpr choice_buttons load_formats{{110, 162}, {156, 208},      78, 88, {115, 167},
                                             80,         {".qzx", ".pcx"}};

static void clear_list_box() { draw_rect(71, 107, 234, 159, ui_box, filled, op_copy); }

static void draw_row(int k, int index) {
  const list_entry& e = listing.entry[index];
  int16_t y = int16_t(110 + 10 * k);
  draw_text(e.name, 90, y, sheet_page, op_transparent);
  draw_text(e.info, 175, y, sheet_page, op_transparent);
}

// Drawn with xor, so a second call for the same row removes the bar. Each move must therefore
// erase the old bar before changing r or the rows under it.
static void draw_highlight(int r) {
  draw_rect(74, int16_t(108 + 10 * r), 230, int16_t(118 + 10 * r), ui_white, filled, op_xor);
}

static void draw_thumb(const browser& b) {
  draw_scroll_thumb(int16_t(b.r), int16_t(b.d), listing.count);
}

// Used after jumps of the window. The box is cleared first, which takes the old bar with it, so
// the highlight is drawn once without an erasing call.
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
  draw_choice(load_formats, b->format);
  for (;;) {
    if (key_down[sc_esc]) return false;
    choice_keys(load_formats, &b->format);
    if (key_down[sc_enter]) {
      // Marked as used here, or the same press would at once open the first entry in browse.
      key_used(sc_enter);
      return true;
    }
  }
}

// Text is drawn transparent, so the list box must be empty on entry; the callers clear it before
// listing again.
static void list_and_show(browser* b) {
  list_directory(b->format);
  for (int k = 0; k < 5 && k < listing.count; k++) draw_row(k, k);
  draw_rect(192, 164, 224, 171, ui_face, filled, op_copy);
  draw_number3(listing.files, 192, 164, sheet_page, op_transparent);
  b->d = 0;
  b->r = 0;
  draw_thumb(*b);
  draw_highlight(0);
}

// Needs d + r > 0, which browse checks: in the top row d is then at least 1 and can be lowered.
static void move_up(browser* b) {
  draw_highlight(b->r);
  if (b->r > 0) {
    b->r--;
  } else {
    b->d--;
    // The rows move 10 pixels down onto their own area, so they go by way of the font page instead
    // of being copied over themselves. Then the freed top row is cleared and drawn.
    copy_block_fast(90, 110, 214, 160, 90, 110, sheet_page, font_page);
    copy_block_fast(90, 110, 214, 148, 90, 120, font_page, sheet_page);
    draw_rect(90, 110, 214, 119, ui_box, filled, op_copy);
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
    // The caller checked d + r < count - 1 and r is 4 here, so after the step d + 4 is still a
    // valid index.
    b->d++;
    copy_block_fast(90, 110, 214, 160, 90, 110, sheet_page, font_page);
    copy_block_fast(90, 120, 214, 158, 90, 110, font_page, sheet_page);
    draw_rect(90, 150, 214, 158, ui_box, filled, op_copy);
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
    // Holds for one pass only; the branches that list again use continue so that the new count is
    // read.
    const int i = listing.count;
    if (key_down[sc_up] && b->d + b->r > 0) {
      move_up(b);
      key_used(sc_up);
    }
    if (key_down[sc_down] && b->d + b->r < i - 1) {
      move_down(b);
      key_used(sc_down);
    }
    if (key_down[sc_pgdn] && b->d < i - 5) {
      b->d += 4;
      // Keeps the last page full: with 12 entries and d at 5, d becomes 9 and is pulled back to 7,
      // showing entries 7 to 11.
      if (b->d + 4 >= i - 1) b->d = i - 5;
      redraw_list(*b);
      key_used(sc_pgdn);
    }
    if (key_down[sc_pgup] && b->d > 0) {
      b->d = b->d - 4 < 0 ? 0 : b->d - 4;
      redraw_list(*b);
      key_used(sc_pgup);
    }
    if (key_down[sc_home]) {
      // Home and End move only the window; the highlight keeps its row, so the selected entry is r
      // rows below the first one shown.
      b->d = 0;
      redraw_list(*b);
      key_used(sc_home);
    }
    if (key_down[sc_end]) {
      b->d = i - 5 < 0 ? 0 : i - 5;
      redraw_list(*b);
      key_used(sc_end);
    }
    if (key_down[sc_tab]) {
      clear_list_box();
      key_used(sc_tab);
      return end_format;
    }
    if (key_down[sc_enter]) {
      keys_used({sc_esc, sc_enter});
      if (i > 0) {
        const list_entry& e = listing.entry[b->d + b->r];
        if (!is_directory(e)) {
          *chosen = b->d + b->r;
          return end_load;
        }
        // The directory changes first because both the path line and the new list are taken from
        // the current one. e points into the list and must not be used after list_and_show refills
        // it.
        dos::chdir(e.name);
        clear_list_box();
        show_directory();
        list_and_show(b);
        continue;
      }
    }
    if (key_down[sc_del] && i > 0 && !is_directory(listing.entry[b->d + b->r])) {
      beep(2000);
      // Any other result left the files as they were, so the list and the selection stay.
      if (delete_dialog(b->format, listing.entry[b->d + b->r].name) == 1) {
        clear_list_box();
        list_and_show(b);
        continue;
      }
    }
    if (key_down[sc_esc]) return end_close;
  }
}

static int16_t load_entry(int16_t format, const list_entry& e) {
  char name[sizeof e.name];
  memcpy(name, e.name, sizeof name);
  int16_t status;
  if (format == format_pcx)
    status = read_pcx(join_path(name, ".pcx"), sheet_page, op_copy);
  else
    status = read_page_file(join_path(name, ".qzx"), sheet_page);
  if (status != file_done)
    error_panel("[ file load error ]", 92);
  else
    unsaved = 0;
  // All 12 bytes are cleared first so that a shorter name keeps no tail of the previous one; at
  // most 8 characters follow, which leaves the name terminated.
  memset(file_name, 0, 12);
  memcpy(file_name, name, strlen(name));
  return status;
}

int16_t load_dialog() {
  dialog_frame frame{59, 59, 261, 175, sheet_page, font_page, 0};
  if (!open_dialog(&frame, outline)) return dialog_closed;
  draw_load_layout();
  show_dialog(frame);
  browser b{format_qzx, 0, 0};
  int chosen = -1;
  browse_end end = end_format;
  // Tab in the browser gives end_format and brings the format choice round again; Esc in either
  // part ends the loop.
  while (end == end_format) {
    if (!choose_format(&b)) {
      end = end_close;
      break;
    }
    end = browse(&b, &chosen);
  }
  // The load fills the sheet page, where the dialog is showing, so the dialog is closed first.
  close_dialog(frame);
  const int16_t status =
      end == end_load ? load_entry(b.format, listing.entry[chosen]) : dialog_closed;
  keys_used({sc_esc, sc_enter});
  return status;
}

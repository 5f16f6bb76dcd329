// Reading and putting back the editor's settings for copies of its state.
#include "shell/snapshot.h"

#include <cstring>

#include "base/rest.h"
#include "base/state.h"
#include "cell/cell.h"
#include "colour/colour.h"
#include "graphics/graphics.h"
#include "platform/dos.h"
#include "sheet/sheet.h"
#include "shell/main_screen.h"

void read_settings(kept_settings* s, int16_t taken_at) {
  std::memset(s, 0, sizeof *s);
  s->taken_at = taken_at;
  s->unsaved = unsaved;
  std::memcpy(s->file_name, file_name, sizeof s->file_name);
  s->cell_w = cell_w;
  s->cell_h = cell_h;
  s->cursor_x = cursor_x;
  s->cursor_y = cursor_y;
  s->cur_color = cur_color;
  s->table_col = table_col;
  s->table_row = table_row;
  s->sheet_x = sheet_x;
  s->sheet_y = sheet_y;
  s->cursor_mark_color = cursor_mark_color;
  s->grid_color = grid_color;
  s->key_delay = key_delay;
  s->transparent_color = transparent_color;
  s->blink_ticks = blink_ticks;
  s->anim_ticks = anim_ticks;
  std::memcpy(s->mark_x, mark_x, sizeof s->mark_x);
  std::memcpy(s->mark_y, mark_y, sizeof s->mark_y);
  s->mark_count = mark_count;
  const table_pos* pos[3] = {&clear_pos, &convert_pos, &tpset_pos};
  int16_t* out[3] = {s->clear_pos, s->convert_pos, s->tpset_pos};
  for (int i = 0; i < 3; i++) {
    out[i][0] = pos[i]->col;
    out[i][1] = pos[i]->row;
  }
  std::memcpy(s->palette_memory, palette_memory, sizeof s->palette_memory);
  s->drive = int16_t(dos::get_drive());
  if (dos::get_cwd(0, s->dir) != dos::ok) s->dir[0] = 0;
  s->dir[sizeof s->dir - 1] = 0;
}

static bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

static bool terminated(const char* s, size_t n) { return std::memchr(s, 0, n) != nullptr; }

int16_t check_settings(const kept_settings* s, const char** field) {
  const char* bad = nullptr;
  auto need = [&bad](bool ok, const char* name) {
    if (!ok && !bad) bad = name;
  };
  need(s->taken_at == rest_main || s->taken_at == rest_sheet, "place");
  need(s->unsaved <= 1, "unsaved");
  need(terminated(s->file_name, sizeof s->file_name), "file name");
  need(in(s->cell_w, 4, 32) && s->cell_w % 4 == 0 && in(s->cell_h, 4, 32) && s->cell_h % 4 == 0,
       "cell size");
  need(in(s->cursor_x, 0, s->cell_w - 1) && in(s->cursor_y, 0, s->cell_h - 1), "cursor");
  need(in(s->cur_color, 0, 255), "current colour");
  need(in(s->table_col, 0, 15) && in(s->table_row, 0, 15), "colour table mark");
  need(in(s->sheet_x, 0, 319) && in(s->sheet_y, 0, 199), "stamp position");
  need(in(s->cursor_mark_color, 0, 255) && in(s->grid_color, 0, 255), "grid colours");
  need(in(s->key_delay, 0, 63), "key speed");
  need(in(s->transparent_color, 0, 255), "transparent colour");
  need(in(s->blink_ticks, 0, 50) && in(s->anim_ticks, 0, 30), "blink and animation speed");
  bool marks = in(s->mark_count, 0, 10) && s->mark_x[10] == -1 && s->mark_y[10] == -1;
  for (int i = 0; i < 10; i++) {
    bool free = s->mark_x[i] == -1 || s->mark_y[i] == -1;
    marks = marks && (free || (in(s->mark_x[i], 0, 319) && in(s->mark_y[i], 0, 199)));
  }
  need(marks, "mark list");
  const int16_t* pos[3] = {s->clear_pos, s->convert_pos, s->tpset_pos};
  bool table = true;
  for (const int16_t* p : pos) table = table && in(p[0], 0, 15) && in(p[1], 0, 15);
  need(table, "colour dialog marks");
  bool palette = true;
  for (uint8_t v : s->palette_memory) palette = palette && v <= 63;
  need(palette, "kept palette");
  need(in(s->drive, 0, 25) && terminated(s->dir, sizeof s->dir), "directory");
  if (field) *field = bad;
  return bad ? settings_bad : settings_ok;
}

void put_settings(const kept_settings* s) {
  unsaved = s->unsaved;
  std::memcpy(file_name, s->file_name, sizeof file_name);
  cell_w = s->cell_w;
  cell_h = s->cell_h;
  cursor_x = s->cursor_x;
  cursor_y = s->cursor_y;
  cur_color = s->cur_color;
  table_col = s->table_col;
  table_row = s->table_row;
  sheet_x = s->sheet_x;
  sheet_y = s->sheet_y;
  cursor_mark_color = s->cursor_mark_color;
  grid_color = s->grid_color;
  key_delay = s->key_delay;
  transparent_color = uint8_t(s->transparent_color);
  blink_ticks = s->blink_ticks;
  anim_ticks = s->anim_ticks;
  std::memcpy(mark_x, s->mark_x, sizeof mark_x);
  std::memcpy(mark_y, s->mark_y, sizeof mark_y);
  mark_count = s->mark_count;
  table_pos* pos[3] = {&clear_pos, &convert_pos, &tpset_pos};
  const int16_t* from[3] = {s->clear_pos, s->convert_pos, s->tpset_pos};
  for (int i = 0; i < 3; i++) *pos[i] = {from[i][0], from[i][1]};
  std::memcpy(palette_memory, s->palette_memory, sizeof palette_memory);
  // The directory the work was in, when it is still there.
  char path[130] = "\\";
  std::strcat(path, s->dir);
  int drive = dos::get_drive();
  dos::set_drive(s->drive);
  if (dos::chdir(path) != dos::ok) dos::set_drive(drive);
}

void settle_after_copy(int16_t taken_at) {
  set_pages(screen_page, screen_page);
  if (taken_at != rest_sheet) return;
  // As leaving the sheet editor does (its cursor and marks were already off
  // the sheet in the copy), then what the main loop redraws after it.
  empty_mark_list();
  fill_page(scratch_page, 0);
  set_pages(screen_page, screen_page);
  show_status();
  show_file_name();
}

// Reading and putting back the editor's settings for copies of its state.
#include "shell/snapshot.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "base/rest.h"
#include "base/state.h"
#include "cell/cell.h"
#include "colour/colour.h"
#include "graphics/graphics.h"
#include "platform/dos.h"
#include "sheet/sheet.h"
#include "shell/main_screen.h"

namespace {

// How the copy holds a value, the editor's variable being of the same type
// but for u8_in_i16 (a byte kept in two).
enum kept_kind : uint8_t { k_i16, k_u8, k_u8_in_i16, k_text };

constexpr size_t kind_bytes(kept_kind k) { return k == k_i16 || k == k_u8_in_i16 ? 2 : 1; }

// One kept setting: the name a refusal gives it, its kind and length, its
// member of kept_settings, the editor's variable (null: the place of the
// copy, filled apart), whether that is one of base/state.h's settings, the
// range of each value (text: a terminating zero), and a further rule.
struct kept_field {
  const char* name;
  kept_kind kind;
  uint16_t count;
  size_t at;
  void* editor;
  bool state;
  int16_t lo, hi;
  bool (*also)(const kept_settings& s);
};

bool whole_cells(const kept_settings& s) { return s.cell_w % 4 == 0 && s.cell_h % 4 == 0; }
bool cursor_in_cell(const kept_settings& s) {
  return s.cursor_x < s.cell_w && s.cursor_y < s.cell_h;
}
bool mark_list(const kept_settings& s) {
  auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  bool marks = s.mark_x[10] == -1 && s.mark_y[10] == -1;
  for (int i = 0; i < 10; i++) {
    bool free = s.mark_x[i] == -1 || s.mark_y[i] == -1;
    marks = marks && (free || (in(s.mark_x[i], 0, 319) && in(s.mark_y[i], 0, 199)));
  }
  return marks;
}

constexpr int16_t any_lo = INT16_MIN, any_hi = INT16_MAX;
using K = kept_settings;

// Every kept setting, in the order of the copy's bytes; the checks run in
// this order and the first value out of its range is the one named.
constexpr kept_field kept_fields[] = {
    {"place", k_i16, 1, offsetof(K, taken_at), nullptr, false, rest_main, rest_sheet, nullptr},
    {"unsaved", k_u8, 1, offsetof(K, unsaved), &unsaved, true, 0, 1, nullptr},
    {"file name", k_text, 13, offsetof(K, file_name), file_name, true, 0, 0, nullptr},
    {"cell size", k_i16, 1, offsetof(K, cell_w), &cell_w, true, 4, 32, nullptr},
    {"cell size", k_i16, 1, offsetof(K, cell_h), &cell_h, true, 4, 32, whole_cells},
    {"cursor", k_i16, 1, offsetof(K, cursor_x), &cursor_x, true, 0, any_hi, nullptr},
    {"cursor", k_i16, 1, offsetof(K, cursor_y), &cursor_y, true, 0, any_hi, cursor_in_cell},
    {"current colour", k_i16, 1, offsetof(K, cur_color), &cur_color, true, 0, 255, nullptr},
    {"colour table mark", k_i16, 1, offsetof(K, table_col), &table_col, true, 0, 15, nullptr},
    {"colour table mark", k_i16, 1, offsetof(K, table_row), &table_row, true, 0, 15, nullptr},
    {"stamp position", k_i16, 1, offsetof(K, sheet_x), &sheet_x, true, 0, 319, nullptr},
    {"stamp position", k_i16, 1, offsetof(K, sheet_y), &sheet_y, true, 0, 199, nullptr},
    {"grid colours", k_i16, 1, offsetof(K, cursor_mark_color), &cursor_mark_color, true, 0, 255,
     nullptr},
    {"grid colours", k_i16, 1, offsetof(K, grid_color), &grid_color, true, 0, 255, nullptr},
    {"key speed", k_i16, 1, offsetof(K, key_delay), &key_delay, true, 0, 63, nullptr},
    {"transparent colour", k_u8_in_i16, 1, offsetof(K, transparent_color), &transparent_color,
     false, 0, 255, nullptr},
    {"blink and animation speed", k_i16, 1, offsetof(K, blink_ticks), &blink_ticks, false, 0, 50,
     nullptr},
    {"blink and animation speed", k_i16, 1, offsetof(K, anim_ticks), &anim_ticks, false, 0, 30,
     nullptr},
    {"mark list", k_i16, 11, offsetof(K, mark_x), mark_x, false, any_lo, any_hi, nullptr},
    {"mark list", k_i16, 11, offsetof(K, mark_y), mark_y, false, any_lo, any_hi, nullptr},
    {"mark list", k_i16, 1, offsetof(K, mark_count), &mark_count, false, 0, 10, mark_list},
    {"colour dialog marks", k_i16, 1, offsetof(K, clear_pos[0]), &clear_pos.col, false, 0, 15,
     nullptr},
    {"colour dialog marks", k_i16, 1, offsetof(K, clear_pos[1]), &clear_pos.row, false, 0, 15,
     nullptr},
    {"colour dialog marks", k_i16, 1, offsetof(K, convert_pos[0]), &convert_pos.col, false, 0, 15,
     nullptr},
    {"colour dialog marks", k_i16, 1, offsetof(K, convert_pos[1]), &convert_pos.row, false, 0, 15,
     nullptr},
    {"colour dialog marks", k_i16, 1, offsetof(K, tpset_pos[0]), &tpset_pos.col, false, 0, 15,
     nullptr},
    {"colour dialog marks", k_i16, 1, offsetof(K, tpset_pos[1]), &tpset_pos.row, false, 0, 15,
     nullptr},
    {"kept palette", k_u8, 768, offsetof(K, palette_memory), palette_memory, false, 0, 63, nullptr},
    {"directory", k_i16, 1, offsetof(K, drive), nullptr, false, 0, 25, nullptr},
    {"directory", k_text, 128, offsetof(K, dir), nullptr, false, 0, 0, nullptr},
};

// The table covers kept_settings to the byte, in its order, and base/state.h's
// settings whole: a setting without its entry does not compile.
constexpr bool covers_in_order() {
  size_t at = 0;
  for (const kept_field& f : kept_fields) {
    if (f.at != at) return false;
    at += kind_bytes(f.kind) * f.count;
  }
  return at == sizeof(kept_settings);
}
static_assert(covers_in_order(), "every member of kept_settings needs its entry, in order");
constexpr size_t state_setting_bytes() {
  size_t n = 0;
  for (const kept_field& f : kept_fields)
    if (f.state) n += (f.kind == k_u8_in_i16 ? 1 : kind_bytes(f.kind)) * f.count;
  return n;
}
static_assert(state_setting_bytes() == sizeof(editor_settings),
              "every setting of base/state.h needs its entry");

uint8_t* member(kept_settings* s, const kept_field& f) {
  return reinterpret_cast<uint8_t*>(s) + f.at;
}
const uint8_t* member(const kept_settings* s, const kept_field& f) {
  return reinterpret_cast<const uint8_t*>(s) + f.at;
}

// Element i of a field, as a number (text: its byte).
int value(const kept_settings* s, const kept_field& f, int i) {
  const uint8_t* p = member(s, f) + kind_bytes(f.kind) * size_t(i);
  if (kind_bytes(f.kind) == 1) return *p;
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

bool field_ok(const kept_settings* s, const kept_field& f) {
  if (f.kind == k_text) return std::memchr(member(s, f), 0, f.count) != nullptr;
  for (int i = 0; i < f.count; i++) {
    int v = value(s, f, i);
    if (v < f.lo || v > f.hi) return false;
  }
  return !f.also || f.also(*s);
}

// The editor's variable into its member, and back.
void take_field(const kept_field& f, kept_settings* s) {
  uint8_t* kept = member(s, f);
  const auto* editor = static_cast<const uint8_t*>(f.editor);
  if (f.kind == k_u8_in_i16) {
    int16_t v = *editor;
    std::memcpy(kept, &v, 2);
  } else {
    std::memcpy(kept, editor, kind_bytes(f.kind) * f.count);
  }
}

void put_field(const kept_field& f, const kept_settings* s) {
  auto* editor = static_cast<uint8_t*>(f.editor);
  if (f.kind == k_u8_in_i16)
    *editor = uint8_t(value(s, f, 0));
  else
    std::memcpy(editor, member(s, f), kind_bytes(f.kind) * f.count);
}

}  // namespace

void read_settings(kept_settings* s, int16_t taken_at) {
  std::memset(s, 0, sizeof *s);
  for (const kept_field& f : kept_fields)
    if (f.editor) take_field(f, s);
  s->taken_at = taken_at;
  s->drive = int16_t(dos::get_drive());
  if (dos::get_cwd(0, s->dir) != dos::ok) s->dir[0] = 0;
  s->dir[sizeof s->dir - 1] = 0;
}

int16_t check_settings(const kept_settings* s, const char** field) {
  const char* bad = nullptr;
  for (const kept_field& f : kept_fields)
    if (!field_ok(s, f)) {
      bad = f.name;
      break;
    }
  if (field) *field = bad;
  return bad ? settings_bad : settings_ok;
}

void put_settings(const kept_settings* s) {
  for (const kept_field& f : kept_fields)
    if (f.editor) put_field(f, s);
  // The directory the work was in, when it is still there.
  char path[130] = "\\";
  std::strcat(path, s->dir);
  int drive = dos::get_drive();
  dos::set_drive(s->drive);
  if (dos::chdir(path) != dos::ok) dos::set_drive(drive);
}

void settings_to_bytes(const kept_settings* s, uint8_t* out) {
  for (const kept_field& f : kept_fields)
    for (int i = 0; i < f.count; i++) {
      int v = value(s, f, i);
      *out++ = uint8_t(v);
      if (kind_bytes(f.kind) == 2) *out++ = uint8_t(v >> 8);
    }
}

void settings_from_bytes(const uint8_t* in, kept_settings* s) {
  for (const kept_field& f : kept_fields) {
    uint8_t* p = member(s, f);
    for (int i = 0; i < f.count; i++) {
      if (kind_bytes(f.kind) == 1) {
        *p++ = *in++;
        continue;
      }
      int16_t v = int16_t(uint16_t(in[0] | in[1] << 8));
      std::memcpy(p, &v, 2);
      p += 2, in += 2;
    }
  }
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

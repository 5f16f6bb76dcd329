// Helpers for the file dialog tests: keys at absolute times, captures of the
// picture while a dialog is open, the bell, and the listing as DOS gives it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/keyboard.h"
#include "base/state.h"
#include "base/text.h"
#include "files_fixture.h"
#include "platform/dos.h"
#include "sheet/sheet.h"

namespace files_test {

constexpr pc::ns_t ms = 1'000'000;

// Schedules script lines from virtual time `at`; returns when they are done.
inline pc::ns_t keys_at(pc::ns_t at, const std::string& lines) {
  uint32_t delay = at > pc::now() ? uint32_t((at - pc::now()) / ms + 1) : 0;
  return harness::keys(lines, delay);
}

using harness::times;

// Page 1 as it is at virtual time `at`, filled in when that time comes.
struct capture {
  std::shared_ptr<pixels> page = std::make_shared<pixels>();
  std::shared_ptr<std::string> cwd = std::make_shared<std::string>();
  explicit capture(pc::ns_t at) {
    auto p = page;
    auto c = cwd;
    pc::schedule(at, [p, c] {
      *p = snapshot(1);
      *c = std::filesystem::current_path().string();
    });
  }
  int at(int x, int y) const { return (*page)[size_t(y) * 320 + size_t(x)]; }
};

// Runs a modal routine; fails instead of hanging when it has not returned a
// minute of virtual time after `keys_end`.
template <typename F>
void run_modal(pc::ns_t keys_end, F&& routine) {
  harness::run_until_returns(keys_end, routine, "the dialog");
}

// Counts the bell characters the editor writes to standard output.
struct bell_counter : pc::host_hooks {
  int bells = 0;
  void std_out(const char* data, size_t n) override { bells += int(std::count(data, data + n, 7)); }
};

// Whether the rectangle of `shown` equals that of page 2 (an expectation
// drawn there by the test).
inline bool same_area(const pixels& shown, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++)
      if (shown[size_t(y) * 320 + size_t(x)] != pc::page_pixel(2, x, y)) return false;
  return true;
}

struct entry {
  std::string name, info;
};

// The browser's list as DOS returns the current directory.
inline std::vector<entry> dos_listing(const char* pattern) {
  std::vector<entry> list;
  dos::find_t f;
  for (int rc = dos::find_first("*", dos::attr_directory, &f); rc == 0; rc = dos::find_next(&f))
    if (std::string(f.name) != "." && f.attrib == dos::attr_directory)
      list.push_back({f.name, "<dir>"});
  for (int rc = dos::find_first(pattern, dos::attr_archive, &f); rc == 0; rc = dos::find_next(&f)) {
    std::string name = f.name;
    list.push_back({name.substr(0, name.find('.')), std::to_string(f.size)});
  }
  return list;
}

inline int index_of(const std::vector<entry>& list, const std::string& name) {
  for (size_t k = 0; k < list.size(); k++)
    if (list[k].name == name) return int(k);
  ADD_FAILURE() << name << " is not listed";
  return 0;
}

// The list box with entries d to d + 4 and the highlight on row r, drawn on
// page 2 from the glyph sheet.
inline void expect_list_box(const std::vector<entry>& list, int d, int r) {
  select_draw_page(2);
  draw_rect(71, 107, 234, 159, 18, 1, op_copy);
  for (int k = 0; k < 5 && d + k < int(list.size()); k++) {
    draw_text(list[size_t(d + k)].name.c_str(), 90, int16_t(110 + 10 * k), 2, op_transparent);
    draw_text(list[size_t(d + k)].info.c_str(), 175, int16_t(110 + 10 * k), 2, op_transparent);
  }
  draw_rect(74, int16_t(108 + 10 * r), 230, int16_t(118 + 10 * r), 15, 1, op_xor);
  select_draw_page(1);
}

// The top edge of the scroll thumb for entry d + r of n.
inline int thumb_top(int d, int r, int n) {
  return n <= 1 ? 108 : 108 + int(std::min(40.0f, float(40.0 / (n - 1) * (d + r))));
}

inline void set_marks() {
  for (int k = 0; k < 10; k++) mark_x[k] = mark_y[k] = int16_t(k < 3 ? 8 * k : -1);
  mark_count = 3;
}
inline bool marks_empty() {
  for (int k = 0; k < 10; k++)
    if (mark_x[k] != -1 || mark_y[k] != -1) return false;
  return mark_count == 0;
}

inline int checker(int x, int y) { return (x / 8 + y / 8) % 2 ? 40 : 41; }

struct DialogTest : FilesTest {
  pixels sheet;
  void SetUp() override {
    FilesTest::SetUp();
    fill_page_with(1, checker);
    set_pages(1, 1);
    sheet = snapshot(1);
  }
};

}  // namespace files_test

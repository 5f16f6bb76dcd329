/*
 * Edits the window's colour cycling ranges in place, through a reference to the palette_cycling
 * that the scan-out also reads, so a change shows while the overlay is still open and there is
 * nothing to accept or cancel. key() moves the choice or passes the edit to change() or add(), and
 * draw() builds the whole table again from the ranges. row_ has to stay a valid index whenever
 * there are ranges, and is 0 when there are none; each edit that adds or removes a range sets it
 * again.
 */
#include "frontend/sdl/cycling_overlay.h"

#include <algorithm>
#include <string>

#include "platform/keys.h"

namespace sdl_front {

namespace {

// The keypad's + and - have no names of their own; each key counts by its
// code alone, so the grey Ins and Del act as the keypad's.
constexpr uint8_t sc_esc = pc::key("Esc").code, sc_minus = pc::key("Minus").code,
                  sc_equals = pc::key("Equals").code, sc_enter = pc::key("Enter").code,
                  sc_space = pc::key("Space").code, sc_f9 = pc::key("F9").code,
                  sc_up = pc::key("Up").code, sc_pgup = pc::key("PgUp").code, sc_pad_minus = 0x4A,
                  sc_left = pc::key("Left").code, sc_right = pc::key("Right").code,
                  sc_pad_plus = 0x4E, sc_down = pc::key("Down").code,
                  sc_pgdn = pc::key("PgDn").code, sc_ins = pc::key("Ins").code,
                  sc_del = pc::key("Del").code;
// The picture shows through, so the ranges can be seen turning while set.
constexpr uint32_t shade = 0xC0000020, frame = 0xFFFFFFFF, title_colour = 0xFFFFFF55,
                   chosen_colour = 0xFF55FFFF, text_colour = 0xFFFFFFFF, off_colour = 0xFF808080,
                   hint_colour = 0xFFAAAAAA;
// In the order of the enum field, which indexes both this and the values drawn. The speed is five
// wide from column 17, so it ends at 21, under the S of the heading's MS.
constexpr int columns[cycling_overlay::fields] = {5, 11, 17, 24, 30};
constexpr int first_row = 2;

// Pads on the left; a number wider than the width is left whole, as the max() keeps the padding
// from going negative.
std::string right(int value, int width) {
  std::string s = std::to_string(value);
  return std::string(size_t(std::max(0, width - int(s.size()))), ' ') + s;
}

}  // namespace

void cycling_overlay::draw(text_layer& layer) const {
  layer.fill(shade);
  const int w = text_layer::width - 1, h = text_layer::height - 1;
  layer.box(0, 0, w, 0, frame);
  layer.box(0, h, w, h, frame);
  layer.box(0, 0, 0, h, frame);
  layer.box(w, 0, w, h, frame);
  layer.text(1, 0, "COLOUR CYCLING  F9", title_colour);
  layer.text(1, 1, "NO FIRST  LAST     MS  DIR   ON", hint_colour);
  const auto& ranges = cycling_.ranges();
  for (size_t i = 0; i < ranges.size(); i++) {
    const formats::CycleRange& r = ranges[i];
    int y = first_row + int(i);
    bool chosen_row = int(i) == row_;
    std::string values[fields] = {right(r.first, 3), right(r.last, 3), right(r.ms, 5),
                                  r.reverse ? "BACK" : "FWD", r.active ? "ON" : "OFF"};
    layer.text(1, y, (chosen_row ? ">" : " ") + right(int(i) + 1, 2),
               chosen_row ? chosen_colour : hint_colour);
    for (int f = 0; f < fields; f++)
      layer.text(columns[f], y, values[f],
                 chosen_row && f == field_ ? chosen_colour
                 : r.active                ? text_colour
                                           : off_colour);
  }
  if (ranges.empty()) layer.text(1, first_row, "NO RANGES: INS ADDS ONE", text_colour);
  // The same ranges for qzx-convert's GIF and LBM files.
  std::string argument = cycling_.cycle_argument();
  // Shown only while the list leaves room for a blank row and this one. A long argument is cut to
  // 38 characters, so it may not be complete on screen.
  if (!argument.empty() && ranges.size() + 1 < formats::max_cycles)
    layer.text(1, first_row + int(ranges.size()) + 1, argument.substr(0, 38), hint_colour);
  layer.text(1, text_layer::rows - 2, "ARROWS: CHOOSE  + -: CHANGE  SPACE: ON", hint_colour);
  layer.text(1, text_layer::rows - 1, "INS: ADD  DEL: REMOVE  ESC: BACK", hint_colour);
}

// False asks window_controls to close the overlay. Keys with no use here return true and leave it
// open.
bool cycling_overlay::key(overlay_key k) {
  auto& ranges = cycling_.ranges();
  int count = int(ranges.size());
  switch (k.code) {
    case sc_esc:
    case sc_f9:
      return false;
    case sc_up:
      // Adding count - 1 steps back without a negative remainder: from row 0 of 3, (0 + 2) % 3 is
      // 2. With no ranges the remainder would divide by zero, hence the test.
      if (count) row_ = (row_ + count - 1) % count;
      break;
    case sc_down:
      if (count) row_ = (row_ + 1) % count;
      break;
    case sc_left:
      field_ = (field_ + fields - 1) % fields;
      break;
    case sc_right:
      field_ = (field_ + 1) % fields;
      break;
    case sc_equals:
    case sc_pad_plus:
      change(1);
      break;
    case sc_minus:
    case sc_pad_minus:
      change(-1);
      break;
    case sc_pgup:
      change(10);
      break;
    case sc_pgdn:
      change(-10);
      break;
    case sc_space:
    case sc_enter:
      if (count) ranges[size_t(row_)].active = !ranges[size_t(row_)].active;
      break;
    case sc_ins:
      add();
      break;
    case sc_del:
      if (count) {
        ranges.erase(ranges.begin() + row_);
        // count is from before the erase, so count - 2 is the last row left. Removing row 2 of
        // three chooses row 1; removing the only range gives -1, which max() turns into 0.
        row_ = std::max(0, std::min(row_, count - 2));
      }
      break;
  }
  return true;
}

// Changes the chosen field: entries by one (by 16 for ten steps), the
// speed by 10 ms (100 ms). A range keeps at least two entries: moving one
// end onto the other pushes it along.
void cycling_overlay::change(int by) {
  auto& ranges = cycling_.ranges();
  if (ranges.empty()) return;
  formats::CycleRange& r = ranges[size_t(row_)];
  // Only the two entry fields use this; the speed takes the ten steps as they are.
  int entries = by == 10 || by == -10 ? (by > 0 ? 16 : -16) : by;
  switch (field_) {
    case first:
      // Stopping at 254 leaves room for a last entry of 255. With 20 to 21, one step up gives 21
      // to 22.
      r.first = std::clamp(r.first + entries, 0, 254);
      r.last = std::max(r.last, r.first + 1);
      break;
    case last:
      r.last = std::clamp(r.last + entries, 1, 255);
      r.first = std::min(r.first, r.last - 1);
      break;
    case speed:
      // Rounds down to a multiple of 10 before stepping, so 125 ms goes to 130 or 110.
      r.ms = std::clamp(r.ms / 10 * 10 + by * 10, palette_cycling::min_ms, palette_cycling::max_ms);
      break;
    case direction:
      // Two values only, so plus and minus both switch it, whatever the size of the step.
      r.reverse = !r.reverse;
      break;
    case active:
      r.active = !r.active;
      break;
  }
}

// A new range after the chosen one: the next 16 entries, on, 100 ms a step.
void cycling_overlay::add() {
  auto& ranges = cycling_.ranges();
  if (ranges.size() >= formats::max_cycles) return;
  formats::CycleRange r;
  // After 16 to 31 comes 32 to 47. Near the end the range is cut short: a last entry of 250 gives
  // 251 to 255, and one of 255 gives 254 to 255, which overlaps but still has two entries.
  r.first = ranges.empty() ? 16 : std::min(254, ranges[size_t(row_)].last + 1);
  r.last = std::min(255, r.first + 15);
  r.ms = 100;
  size_t at = ranges.empty() ? 0 : size_t(row_) + 1;
  ranges.insert(ranges.begin() + long(at), r);
  // The new range becomes the chosen one, so pressing Ins again goes on from its last entry.
  row_ = int(at);
}

}  // namespace sdl_front

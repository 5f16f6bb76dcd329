/*
 * Shows the editor's keys from a constant table, one page at a time. draw() paints the page that
 * page_ selects, and key() turns pages or returns false, which makes window_controls drop the
 * overlay. Since each opening of the help makes a new object, it starts at the first page again.
 * The width of the table's lines is checked while compiling, so drawing them needs no clipping of
 * its own.
 */
#include "frontend/sdl/help.h"

#include <string>

namespace sdl_front {

namespace {

// One row of a page. Empty keys carry on the action of the row above, an empty action makes the
// keys a heading, and both empty leave a blank row.
struct line {
  // Null ends the page, so a blank row needs "" here and not a missing entry.
  const char* keys;
  const char* action;
};

struct page {
  const char* title;
  // Rows not given are zero-initialised, and their null keys mark the end. A full page, such as
  // the main screen's with its 16 rows, has no such mark, so a reader must also stop at 16.
  line lines[16];
};

// The key tables of docs/editor.md, shortened to 40 columns.
// clang-format off
constexpr page pages[] = {
    {"MAIN SCREEN", {
        {"ARROWS", "MOVE THE EDIT CURSOR"},
        {"SPACE", "PAINT (HELD: PAINTS A LINE)"},
        {"TAB", "TAKE THE COLOUR UNDER THE"},
        {"", "CURSOR AS DRAWING COLOUR"},
        {"B", "GRID BLACK OR WHITE"},
        {"C", "CHOOSE THE CURRENT COLOUR"},
        {"R", "RGB CHANGE OF THE COLOUR"},
        {"A", "CLEAR THE CELL TO A COLOUR"},
        {"F3", "CONVERT A COLOUR TO ANOTHER"},
        {"F4", "TRANSPARENT COLOUR"},
        {"W", "EDIT SIZE"},
        {"F1 / F2", "SHIFT / FLIP THE CELL"},
        {"K", "KEY SPEED"},
        {"P", "SHEET EDITOR"},
        {"ALT+X", "QUIT (ASKS WHEN UNSAVED)"},
        {"L.SHIFT", "HELD: MOVE ON EVERY PASS"}}},
    {"COLOUR DIALOGS  C, A, F3, F4, R", {
        {"ARROWS", "MOVE THE MARKER (WRAPS)"},
        {"ENTER", "ACCEPT THE COLOUR (SPACE,"},
        {"", "OR THE DIALOG'S OWN KEY)"},
        {"R", "RGB CHANGE (COLOUR CHANGE)"},
        {"ESC", "CANCEL"},
        {"", ""},
        {"RGB CHANGE", ""},
        {"UP, DOWN", "RED, GREEN OR BLUE"},
        {"LEFT,RIGHT", "LOWER/RAISE BY 1 (ALT: 5)"},
        {"ENTER", "KEEP THE NEW COLOUR (SPACE)"},
        {"ESC", "PUT THE OLD COLOUR BACK"}}},
    {"EDIT SIZE, SHIFT, FLIP, KEY SPEED", {
        {"EDIT SIZE  W", ""},
        {"UP, DOWN", "WIDTH OR HEIGHT"},
        {"LEFT,RIGHT", "SMALLER OR LARGER BY 4"},
        {"ENTER", "APPLY (SPACE)   ESC: KEEP"},
        {"", ""},
        {"SHIFT F1 / FLIP F2", ""},
        {"ARROWS", "SHIFT WITH WRAP / FLIP"},
        {"ENTER", "KEEP THE RESULT"},
        {"ESC", "PUT THE CELL BACK"},
        {"", ""},
        {"KEY SPEED  K", ""},
        {"LEFT,RIGHT", "TOWARDS FAST OR SLOW"},
        {"ENTER", "KEEP (SPACE)    ESC: CANCEL"},
        {"", ""},
        {"QUIT QUESTION", ""},
        {"LEFT,RIGHT", "NO / YES   ENTER: ANSWER"}}},
    {"SHEET EDITOR  P", {
        {"ARROWS", "MOVE THE STAMP 4 PIXELS"},
        {"SPACE", "STAMP (COPY); ALSO ENTER"},
        {"T", "STAMP TRANSPARENTLY"},
        {"O, X, A", "STAMP WITH OR, XOR, AND"},
        {"C", "PICK UP THE SHEET AS STAMP"},
        {"U", "UNDO ALL SINCE IT OPENED"},
        {"E", "SHEET INTO THE CELL, LEAVE"},
        {"M", "MARK OR UNMARK (UP TO 10)"},
        {"N / B", "REMOVE LAST / ALL MARKS"},
        {"V", "FONT ANIMATION OF THE MARKS"},
        {"1 / 2", "KEEP / BRING BACK PALETTE"},
        {"- AND =", "BLINK FASTER OR SLOWER"},
        {"S / L", "SAVE / LOAD DIALOG"},
        {"ESC", "BACK TO THE MAIN SCREEN"},
        {"", ""},
        {"ANIMATION", "LEFT,RIGHT: SPEED ESC: STOP"}}},
    {"SAVE AND LOAD DIALOGS  S, L", {
        {"SAVE", ""},
        {"A-Z, 0-9", "TYPE THE NAME (8 AT MOST)"},
        {"BACKSPACE", "DELETE BACK"},
        {"ENTER", "ON TO THE FORMAT"},
        {"LEFT,RIGHT", ".QZX OR .PCX"},
        {"ENTER", "SAVE    ESC: CANCEL"},
        {"", ""},
        {"LOAD", ""},
        {"UP, DOWN", "MOVE THE HIGHLIGHT"},
        {"PGUP, PGDN", "BY PAGES  (HOME, END)"},
        {"ENTER", "OPEN THE DIRECTORY OR LOAD"},
        {"DEL", "DELETE THE FILE (ASKS)"},
        {"TAB", "BACK TO THE FORMAT CHOICE"},
        {"ESC", "CANCEL"}}},
    {"THE WINDOW", {
        {"F12", "THIS HELP"},
        {"F11", "FULL SCREEN ON OR OFF"},
        {"F9", "COLOUR CYCLING RANGES"},
        {"CLOSING", "QUITS FROM ANY MODE; ASKS"},
        {"", "FIRST WHEN WORK IS UNSAVED"},
        {"", ""},
        {"QUIT QUESTION OF THE WINDOW", ""},
        {"ENTER, Q", "QUIT (THE CHOSEN BUTTON)"},
        {"ESC, B", "GO BACK TO THE EDITOR"},
        {"LEFT,RIGHT", "CHOOSE A BUTTON"}}},
};
// clang-format on

constexpr int page_count = int(sizeof pages / sizeof pages[0]);
// The first and last columns belong to the frame. With 40 columns the last usable one is 38, which
// leaves an action 27 characters, from 12 to 38.
constexpr int key_column = 1, action_column = 12, last_column = text_layer::columns - 2;

// Usable in a constant expression, as lines_fit() needs; s must not be null.
constexpr int length(const char* s) { return int(std::char_traits<char>::length(s)); }

// Every line stays inside the frame: a key beside an action ends before the
// action's column, a heading alone may run to the last column.
constexpr bool lines_fit() {
  for (const page& p : pages)
    for (const line& l : p.lines) {
      // Skips the unused rows, whose null keys length() could not take.
      if (!l.keys) continue;
      // A key may have 10 characters at most: it then ends in column 10 and leaves column 11 blank
      // before the action. LEFT,RIGHT is just that long.
      if (length(l.action) > 0 && (key_column + length(l.keys) >= action_column ||
                                   action_column + length(l.action) > last_column + 1))
        return false;
      // For a heading this is the only limit: it may run on through the action's column, up to 38
      // characters at 40 columns.
      if (key_column + length(l.keys) > last_column + 1) return false;
    }
  return true;
}
// A row that is too long stops the build here, so a new or changed row needs no trial on screen.
static_assert(lines_fit(), "a help line runs past the frame");
constexpr uint32_t shade = 0xFF000020, frame = 0xFFFFFFFF, title_colour = 0xFFFFFF55,
                   key_colour = 0xFF55FFFF, text_colour = 0xFFFFFFFF, hint_colour = 0xFFAAAAAA;
// Compared by code alone, without the extended flag, so the keypad's 4, 6, 9 and 3 turn pages as
// well.
constexpr uint8_t sc_left = pc::key("Left").code, sc_right = pc::key("Right").code,
                  sc_pgup = pc::key("PgUp").code, sc_pgdn = pc::key("PgDn").code;

}  // namespace

void help_pages::draw(text_layer& layer) const {
  // Wipes the page drawn before, which may have had more rows than this one.
  layer.fill(shade);
  const int w = text_layer::width - 1, h = text_layer::height - 1;
  layer.box(0, 0, w, 0, frame);
  layer.box(0, h, w, h, frame);
  layer.box(0, 0, 0, h, frame);
  layer.box(w, 0, w, h, frame);
  // key() keeps page_ between 0 and page_count - 1, so the index needs no test.
  const page& p = pages[page_];
  layer.text(1, 0, std::string("HELP: ") + p.title, title_colour);
  // The count is tested first, so a full page is not read past its 16th row.
  for (int i = 0; i < 16 && p.lines[i].keys; i++) {
    layer.text(key_column, 2 + i, p.lines[i].keys, key_colour);
    layer.text(action_column, 2 + i, p.lines[i].action, text_colour);
  }
  // page_ counts from 0 and the reader from 1: the first of the six pages shows as 1/6.
  std::string hint = "< > PAGE " + std::to_string(page_ + 1) + "/" + std::to_string(page_count) +
                     "   ANY OTHER KEY: BACK";
  layer.text(1, text_layer::rows - 1, hint, hint_colour);
}

bool help_pages::key(overlay_key k) {
  switch (k.code) {
    case sc_right:
    case sc_pgdn:
      // Wraps round: after page 5 comes (5 + 1) % 6, which is 0.
      page_ = (page_ + 1) % page_count;
      return true;
    case sc_left:
    case sc_pgup:
      // Adding page_count - 1 goes back one without turning negative: from page 0, (0 + 5) % 6 is
      // 5.
      page_ = (page_ + page_count - 1) % page_count;
      return true;
  }
  // F12 and Esc end up here like any key not listed, so F12 both opens and closes the help.
  return false;
}

}  // namespace sdl_front

/*
 * Paints panels, text and buttons into an in-memory layer of ARGB pixels. Drawing replaces pixels
 * and never blends them, so later calls cover earlier ones: draw_question lays the panel first,
 * then the lines, then each button's box before its label. Boxes are clipped by pixel and text by
 * whole cell, so both accept positions outside the layer.
 */
#include "frontend/sdl/overlay.h"

#include "mkfont_glyphs.h"

namespace sdl_front {

namespace {

// Marks the interface glyphs lack, in the same 7x7 style.
// clang-format off
const mkfont::glyph extra_glyphs[] = {
    {',', {".......", ".......", ".......", ".......", "..##...", "..##...", ".##...."}},
    {'+', {".......", "..##...", "..##...", "######.", "..##...", "..##...", "......."}},
    {'/', {".....##", "....##.", "...##..", "..##...", ".##....", "##.....", "#......"}},
    {'(', {"...##..", "..##...", ".##....", ".##....", ".##....", "..##...", "...##.."}},
    {')', {".##....", "..##...", "...##..", "...##..", "...##..", "..##...", ".##...."}},
    {'=', {".......", ".......", "######.", ".......", "######.", ".......", "......."}},
    {'\'', {"..##...", "..##...", ".##....", ".......", ".......", ".......", "......."}},
    {'"', {".##.##.", ".##.##.", ".......", ".......", ".......", ".......", "......."}},
    {'*', {".......", "##.#.##", ".#####.", "#######", ".#####.", "##.#.##", "......."}},
    {'~', {".......", ".......", ".###..#", "##.###.", ".......", ".......", "......."}},
};
// clang-format on

const mkfont::glyph* glyph_of(char c) {
  // Folding comes first because the lookups are made with capitals. A mark found in extra_glyphs
  // wins over one of the same character in mkfont; null from both leaves the cell blank.
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  for (const mkfont::glyph& g : extra_glyphs)
    if (g.ch == c) return &g;
  return mkfont::find_glyph(c);
}

}  // namespace

void text_layer::fill(uint32_t argb) { pixels_.assign(pixels_.size(), argb); }

void text_layer::box(int x0, int y0, int x1, int y1, uint32_t argb) {
  for (int y = y0 < 0 ? 0 : y0; y <= y1 && y < height; y++)
    for (int x = x0 < 0 ? 0 : x0; x <= x1 && x < width; x++) pixels_[y * width + x] = argb;
}

void text_layer::text(int column, int row, const std::string& s, uint32_t argb) {
  if (row < 0 || row >= rows) return;
  for (size_t i = 0; i < s.size(); i++) {
    int col = column + int(i);
    // Skipped rather than ended, so text starting left of the layer still shows its tail: "HELLO"
    // at column -2 draws "LLO" from column 0.
    if (col < 0 || col >= columns) continue;
    const mkfont::glyph* g = glyph_of(s[i]);
    if (!g) continue;
    // The extra pixel leaves a blank line above the glyph. On the last row, 19, y0 is 191 and
    // seven glyph rows end at 197, inside the 200 lines; the pixel writes below have no check of
    // their own.
    int x0 = col * cell_w, y0 = row * cell_h + 1;
    for (int y = 0; y < mkfont::glyph_rows; y++)
      for (int x = 0; g->rows[y][x]; x++)
        if (g->rows[y][x] == '#') pixels_[(y0 + y) * width + x0 + x] = argb;
  }
}

void draw_panel(text_layer& layer, int x0, int y0, int x1, int y1) {
  using namespace question_colours;
  // This wipes the whole layer, so a panel has to be drawn before anything that goes on it.
  layer.fill(clear);
  layer.box(x0 - 1, y0 - 1, x1 + 1, y1 + 1, frame);
  // Covers all of the frame's box but a one-pixel rim.
  layer.box(x0, y0, x1, y1, shade);
}

void draw_question(text_layer& layer, const question_look& look,
                   const std::vector<std::string>& lines, const char* const (&labels)[2],
                   int chosen) {
  using namespace question_colours;
  draw_panel(layer, look.x0, look.y0, look.x1, look.y1);
  for (size_t i = 0; i < lines.size(); i++)
    layer.text(look.column, look.first_row + int(i), lines[i], text_colour);
  for (int b = 0; b < 2; b++) {
    const int column = look.button_column[b], row = look.button_row, w = look.button_width;
    // The box starts a cell left of the label's cells and overlaps the rows around it: column 10,
    // row 12 and width 8 give x 72 to 143 and y 117 to 131.
    const int bx0 = column * text_layer::cell_w - 8, by0 = row * text_layer::cell_h - 3;
    const int bx1 = (column + w) * text_layer::cell_w - 1, by1 = (row + 1) * text_layer::cell_h + 1;
    layer.box(bx0, by0, bx1, by1, b == chosen ? raised : flat);
    // Centres the label, an odd spare cell going to the right: 5 letters in 8 cells get a pad of
    // 1.
    const int pad = (w - int(std::char_traits<char>::length(labels[b]))) / 2;
    layer.text(column + pad, row, labels[b], b == chosen ? dark_text : text_colour);
  }
}

}  // namespace sdl_front

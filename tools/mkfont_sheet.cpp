/*
 * Builds the glyph sheet by stamping each listed character into its own 8x8 cell over a blank
 * page.
 */
#include <algorithm>
#include <cstring>

#include "mkfont.h"
#include "mkfont_glyphs.h"
#include "platform/default_palette.h"

namespace mkfont {
namespace {

void put_glyph(formats::Picture& pg, char ch, int cell_x, int cell_y) {
  const glyph* g = find_glyph(ch);
  for (int y = 0; y < glyph_rows; y++)
    for (int x = 0; g->rows[y][x]; x++)
      if (g->rows[y][x] == '#') pg.at(cell_x + x, cell_y + y) = glyph_color;
}

}  // namespace

formats::Picture glyph_sheet() {
  formats::Picture pg = formats::blank(formats::sheet_width, formats::sheet_height);
  std::copy_n(pc::default_palette(), 768, pg.palette.begin());
  // Position is the only index: draw_text in fnt_png.cpp expects '0' at x = 8 * 26 = 208, after
  // the letters.
  for (int i = 0; sheet_row0[i]; i++) put_glyph(pg, sheet_row0[i], 8 * i, 0);
  for (int i = 0; sheet_row1[i]; i++) put_glyph(pg, sheet_row1[i], 8 * i, 8);
  return pg;
}

}  // namespace mkfont

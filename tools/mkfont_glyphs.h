// The interface glyphs: 7 rows of up to 7 pixels, '#' set, '.' clear.
#pragma once

namespace mkfont {

constexpr int glyph_rows = 7;

struct glyph {
  char ch;
  const char* rows[glyph_rows];
};

// The glyph of `ch` (A-Z, 0-9, the marks . : \ < > [ ] ^ ! ? and, for the
// title only, '-'), or nullptr.
const glyph* find_glyph(char ch);

// The characters of the glyph sheet in sheet order: letters and digits in
// row 0, the marks in row 1.
extern const char sheet_row0[];
extern const char sheet_row1[];

}  // namespace mkfont

// The two interface pictures, drawn from the glyphs of mkfont_glyphs.cpp.
#pragma once

#include "formats/formats.h"

namespace mkfont {

// Colour of every glyph pixel of the sheet: yellow in the default palette,
// cyan when XOR-ed onto the face colour 24.
constexpr uint8_t glyph_color = 44;

// The glyph sheet: glyphs in the 8x8 cells of rows 0-15, the rest 0, the
// VGA BIOS default palette.
formats::Picture glyph_sheet();
// The title picture with a palette of its own.
formats::Picture title_picture();

}  // namespace mkfont

// Fonts: BDF glyphs smaller than the font's box land where their offsets say;
// PSF headers that lie are refused before anything of their size is made.
#include <gtest/gtest.h>

#include "formats/formats.h"

using namespace formats;

namespace {
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
}  // namespace

TEST(Fonts, BdfGlyphBoxesArePlacedInTheFontBox) {
  // An 8x8 box from one pixel below the baseline (its top row is y = 6); glyph
  // 65 is 3x2 at (2, 1), rows y = 2 and 1: the box's rows 4 and 5 from the top.
  Notes notes;
  Font f = read_bdf(text("STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 -1\nCHARS 2\n"
                         "STARTCHAR A\nENCODING 65\nBBX 3 2 2 1\nBITMAP\nA0\n40\nENDCHAR\n"
                         "STARTCHAR none\nENCODING -1\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n"
                         "ENDFONT\n"),
                    notes);
  ASSERT_EQ(f.glyphs.size(), 66u);
  EXPECT_EQ(f.glyphs[65], (Bytes{0, 0, 0, 0, 0x28, 0x10, 0, 0}));
  EXPECT_EQ(f.glyphs[0], Bytes(8, 0));
  ASSERT_EQ(notes.warnings.size(), 1u);
  EXPECT_NE(notes.warnings[0].find("1 glyphs without an encoding"), std::string::npos);
}

TEST(Fonts, LyingPsfHeadersAreRefused) {
  Notes notes;
  auto psf2 = [](uint32_t count, uint32_t charsize, uint32_t h, uint32_t w) {
    Bytes b = {0x72, 0xB5, 0x4A, 0x86};
    for (uint32_t v : {0u, 32u, 0u, count, charsize, h, w})
      for (int k = 0; k < 4; k++) b.push_back(uint8_t(v >> (8 * k)));
    return b;
  };
  EXPECT_THROW(read_psf(psf2(0xFFFFFFFF, 16, 16, 8), notes), Error);
  EXPECT_THROW(read_psf(psf2(1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), notes), Error);
  EXPECT_THROW(read_psf(psf2(1, 15, 16, 8), notes), Error);  // charsize is not h * row bytes
  EXPECT_THROW(read_psf(psf2(2, 16, 16, 8), notes), Error);  // no glyph data
  EXPECT_THROW(read_psf(Bytes{0x36, 0x04, 0x00}, notes), Error);
  Font one = read_psf(
      [&] {
        Bytes b = psf2(1, 16, 16, 8);
        b[12] = 1;  // a Unicode table
        b.resize(48, 0xFF);
        return b;
      }(),
      notes);
  EXPECT_EQ(one.glyphs.size(), 1u);
  EXPECT_EQ(notes.warnings.size(), 1u);
}

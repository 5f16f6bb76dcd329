// Palette files: each format reads back what it writes; damage is refused.
#include <gtest/gtest.h>

#include "formats/formats.h"

using namespace formats;

namespace {
Palette sample() {
  Palette p{};
  // 29 is odd, so the components run through all 64 values and neighbours differ, which makes a
  // shifted or swapped component show.
  for (int k = 0; k < 768; k++) p[size_t(k)] = uint8_t((k * 29 + 3) % 64);
  return p;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
}  // namespace

TEST(PaletteFiles, EachFormatRoundTrips) {
  Palette p = sample();
  Notes notes;
  int entries = 0;
  EXPECT_EQ(read_raw_palette(write_raw_palette(p)), p);
  EXPECT_EQ(read_jasc_palette(write_jasc_palette(p), notes, &entries), p);
  EXPECT_EQ(entries, 256);
  EXPECT_EQ(read_gimp_palette(write_gimp_palette(p, "x"), notes, &entries), p);
  EXPECT_EQ(entries, 256);
  // The text formats are read with the same colour rule, so an empty list shows that their writers
  // use only values that convert back exactly.
  EXPECT_TRUE(notes.warnings.empty());
}

TEST(PaletteFiles, ShortTextPalettesAndTheirValues) {
  Notes notes;
  int entries = 0;
  // The count line decides how many entries are read. The values 0, 4, 255 become 0, 1, 63, and 8,
  // 9, 12 become 2, 2, 3, with a warning for 9 alone.
  Palette j =
      read_jasc_palette(text("JASC-PAL\r\n0100\r\n2\r\n0 4 255\r\n8 9 12\r\n"), notes, &entries);
  EXPECT_EQ(entries, 2);
  EXPECT_EQ((std::vector<uint8_t>(j.begin(), j.begin() + 6)),
            (std::vector<uint8_t>{0, 1, 63, 2, 2, 3}));
  ASSERT_EQ(notes.warnings.size(), 1u);  // 9
  EXPECT_NE(notes.warnings[0].find("palette entry 1: green 9 (read as 2): not"), std::string::npos);
  // Header fields, comments and blank lines do not count as entries. 252 reads as 63 just as 255
  // does above.
  Palette g = read_gimp_palette(
      text("GIMP Palette\nName: t\nColumns: 4\n# comment\n  4   8 252\tOne\n\n"), notes, &entries);
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(g[2], 63);
}

TEST(PaletteFiles, DamageIsRefused) {
  Notes notes;
  int n = 0;
  Bytes raw = write_raw_palette(sample());
  EXPECT_THROW(read_raw_palette(Bytes(raw.begin(), raw.end() - 1)), Error);
  // 63 is the highest 6-bit value, so 64 is the first one refused.
  raw[5] = 64;
  EXPECT_THROW(read_raw_palette(raw), Error);
  // In order: no count, a count over 256, fewer entries than promised, a component over 255, and a
  // wrong signature.
  const char* bad_jasc[] = {"JASC-PAL\n0100\n", "JASC-PAL\n0100\n300\n",
                            "JASC-PAL\n0100\n2\n1 2 3\n", "JASC-PAL\n0100\n1\n1 2 256\n",
                            "PAL\n0100\n1\n1 2 3\n"};
  for (const char* s : bad_jasc) EXPECT_THROW(read_jasc_palette(text(s), notes, &n), Error) << s;
  // In order: no entries, an entry with two components, and a wrong signature.
  const char* bad_gimp[] = {"GIMP Palette\n", "GIMP Palette\n1 2\n", "Palette\n1 2 3\n"};
  for (const char* s : bad_gimp) EXPECT_THROW(read_gimp_palette(text(s), notes, &n), Error) << s;
}

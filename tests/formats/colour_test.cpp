// The colour rule between 6-bit and 8-bit palette values.
#include <gtest/gtest.h>

#include "formats/formats.h"

using namespace formats;

TEST(ColourRule, EveryCommonWriterReadsBackExactly) {
  for (unsigned v = 0; v < 64; v++) {
    // The three usual ways to widen v, where 50 becomes 200, 203 and 202. They differ only in the
    // low two bits, so shifting right by two gives v back from each.
    unsigned writers[] = {v * 4, (v << 2) | (v >> 4), (v * 255 + 31) / 63};
    for (unsigned e : writers) {
      EXPECT_TRUE(canonical(uint8_t(e))) << v << " as " << e;
      EXPECT_EQ(e >> 2, v);
    }
    EXPECT_EQ(to_eight(uint8_t(v)), (v * 255 + 31) / 63);
  }
  EXPECT_EQ(to_eight(63), 255);
  EXPECT_EQ(to_eight(0), 0);
}

TEST(ColourRule, OtherValuesWarnNamingTheEntryAndStrictRefuses) {
  EXPECT_FALSE(canonical(201));  // 50: 200, 203 and 202 are the forms
  Palette p{};
  Notes notes;
  const uint8_t rgb[3] = {200, 201, 255};
  // Entry 17 fills bytes 51 to 53. Its green of 201 is still stored as 201 >> 2 = 50, so a lenient
  // read warns and goes on, while a strict one throws.
  put_eight(p, 17, rgb, notes);
  ASSERT_EQ(notes.warnings.size(), 1u);
  EXPECT_NE(notes.warnings[0].find("palette entry 17: green 201 (read as 50): not"),
            std::string::npos);
  EXPECT_EQ(p[51], 50);
  EXPECT_EQ(p[52], 50);
  EXPECT_EQ(p[53], 63);
  Notes strict;
  strict.strict = true;
  EXPECT_THROW(put_eight(p, 17, rgb, strict), Error);
}

// The test harness: its start-up (the title wait is cut short and leaves no
// key behind for the routine under test), its key scripts, and its page
// comparison.
#include "support/harness.h"

#include <gtest/gtest.h>

#include "base/keyboard.h"
#include "platform/machine.h"

namespace {

TEST(Harness, BootCutsTheTitleShortAndLeavesNoKey) {
  for (bool main_screen : {false, true}) {
    SCOPED_TRACE(main_screen);
    ASSERT_TRUE(harness::boot(main_screen));
    EXPECT_LT(pc::now(), 1'000'000'000u) << "the title wait ended at once";
    // A key still held from ending the title wait would show up here as a nonzero entry.
    for (int k = 0; k < 128; k++) EXPECT_EQ(key_down[k].v, 0) << "key " << k;
    // Another 100 ms of machine time lets a late key event arrive before the buffer is peeked.
    pc::run_until(pc::now() + 100'000'000);
    EXPECT_EQ(peek_key(), 0);
    int glyph_pixels = 0;
    for (int x = 0; x < 320; x++) glyph_pixels += pc::page_pixel(3, x, 3) != 0;
    EXPECT_GT(glyph_pixels, 0) << "the glyph sheet is on the font page";
    int drawn = 0;
    for (int x = 0; x < 320; x++) drawn += pc::page_pixel(0, x, 100) != 0;
    // Row 100 of page 0 must stay blank when boot is called with false, so both outcomes are
    // checked.
    EXPECT_EQ(drawn > 0, main_screen);
  }
}

TEST(Harness, KeysRunOnTheMachineClock) {
  ASSERT_TRUE(harness::boot());
  pc::ns_t start = pc::now();
  // The call only schedules the keys and returns their end time: 40 ms lead, 120 for Esc, 160 for
  // GreyUp, 320 ms in all.
  pc::ns_t end = harness::keys("tap Esc\ntap GreyUp 100", 40);
  EXPECT_EQ(end, start + (40 + 120 + 160) * 1'000'000u);
  // Esc goes down at 40 ms, so 45 ms falls inside its press; index 1 is its scan code.
  pc::run_until(start + 45'000'000);
  EXPECT_EQ(key_down[1].v, 1);
  pc::run_until(end);
  EXPECT_EQ(key_down[1].v, 0);
  EXPECT_EQ(key_down[72].v, 0);
}

TEST(Harness, APageDifferenceSaysHowManyWhereAndTheFirst) {
  harness::page_image want(320 * 200, 7), shown = want;
  EXPECT_TRUE(harness::same_page(shown, want));
  shown[5 * 320 + 300] = 9;  // (300, 5)
  shown[40 * 320 + 2] = 0;   // (2, 40)
  shown[41 * 320 + 3] = 1;   // (3, 41)
  const ::testing::AssertionResult r = harness::same_page(shown, want);
  EXPECT_FALSE(r);
  // The box joins the extremes of separate pixels, x 2 to 300 and y 5 to 41, so its corner (2, 5)
  // need not differ itself. First means row order: index 1900 precedes 12802.
  EXPECT_STREQ(r.message(),
               "3 pixels differ, within (2, 5) to (300, 41); the first at (300, 5) is 9, "
               "expected 7");
  EXPECT_STREQ(harness::same_page(shown, harness::page_image(10)).message(),
               "pages of 64000 and 10 pixels");
}

}  // namespace

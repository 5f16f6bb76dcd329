// A whole run as qzx-replay does it: P from the main loop, a page image file
// loaded into the sheet, a region picked up and stamped elsewhere, Esc, and
// the sheet page checked in the dump.
#include "files/files.h"
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

TEST(SheetReplay, PickUpAndStampAfterALoad) {
  harness::temp_dir dir;
  ASSERT_TRUE(harness::boot());
  paint_sheet();
  ASSERT_EQ(write_page_file("PIC.qzx", sheet_page), 0);

  const std::string script =
      "wait 200\ntap Esc\nwait 300\n"  // the title
      "tap P\nwait 200\n"
      "tap L\nwait 200\ntap Enter\nwait 300\ntap Down\ntap Enter\nwait 300\n" +
      times(16, "tap Right") + times(8, "tap Down") + "tap C\n" + times(16, "tap Left") +
      "tap Space\nwait 100\ntap Esc\nwait 200\ndump sheet.dump\n";
  EXPECT_EQ(harness::run(script), 124);  // the script ends with the editor running
  const std::string dump = harness::read_file("sheet.dump");
  ASSERT_EQ(dump.size(), 4u * 64000 + 768);

  page_image want = painted_picture();
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) want[(32 + y) * 320 + x] = uint8_t(picture(64 + x, 32 + y));
  EXPECT_TRUE(harness::same_page(page_image(dump.begin() + 64000, dump.begin() + 128000), want));
  // The scratch page was cleared on Esc; since then the main loop has only
  // composed its status numbers there.
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) {
      const bool status = x >= 242 && x <= 265 && y >= 6 && y <= 34;
      if (!status) {
        ASSERT_EQ(dump[size_t(128000 + 320 * y + x)], 0) << x << "," << y;
      }
    }
  EXPECT_EQ(draw_page, screen_page);
  EXPECT_EQ(sheet_x, 0);
  EXPECT_EQ(sheet_y, 32);
}

}  // namespace

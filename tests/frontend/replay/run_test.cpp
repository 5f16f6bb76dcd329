// Whole headless runs of the editor: exit status, the end of the script,
// font directories, dumps and shots, and held keys repeating.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/state.h"
#include "platform/dos_host.h"
#include "platform/machine.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t dump_size = 4 * 64000 + 768;
// Past the title (at most 50 ticks, about 2.7 s): the main loop is running.
const std::string past_title = "wait 3000\n";
const std::string alt_x = "press Alt\ntap X\nrelease Alt\nwait 500\n";

std::string cwd() { return fs::current_path().string(); }

TEST(ReplayRun, StatusOfTheRun) {
  harness::temp_dir dir;
  const std::pair<std::string, int> cases[] = {
      {"", 124},                               // the script ends while the editor runs
      {past_title, 124},                       //
      {past_title + alt_x, 0},                 // a normal quit
      {past_title + alt_x + "wait 99000", 0},  // ends when the editor ends, not later
      {"wait 10\nbogus", 2},                   // script error: nothing runs
  };
  for (const auto& [script, status] : cases) {
    SCOPED_TRACE(script);
    EXPECT_EQ(harness::run(script), status);
    EXPECT_EQ(cwd(), dir.path);
  }
}

TEST(ReplayRun, LinesAfterTheEditorEndsAreNotRun) {
  harness::temp_dir dir;
  EXPECT_EQ(harness::run(past_title + "dump before.bin\n" + alt_x + "wait 1000\ndump after.bin"),
            0);
  EXPECT_TRUE(fs::exists("before.bin"));
  EXPECT_FALSE(fs::exists("after.bin"));
}

TEST(ReplayRun, FontDirectoryAsHostOrDosPath) {
  harness::temp_dir dir;
  fs::path blank = fs::path(dir.path) / "my font files";
  fs::create_directory(blank);
  for (const char* f : {"QZX31.FNT", "QZX31TIT.FNT"})
    fs::copy_file(fs::path(harness::font_dir_host()) / f, blank / f);
  fs::create_directory("empty");

  const std::pair<std::string, int> cases[] = {
      {"", 124},
      {harness::font_dir_host(), 124},
      {dos::dos_path_of(harness::font_dir_host()), 124},
      {dos::dos_path_of(harness::font_dir_host()) + "\\", 124},
      {blank.string(), 124},
      {"my font files", 124},  // relative to the current directory
      {"empty", 255},          // no interface files: the editor's fatal exit
      {"C:\\NO\\SUCH\\DIR\\", 255},
  };
  for (const auto& [font_dir_option, status] : cases) {
    SCOPED_TRACE(font_dir_option);
    replay::options opt;
    opt.font_dir = font_dir_option;
    EXPECT_EQ(harness::run(past_title, opt), status);
  }
}

std::string dump_after(const std::string& keys) {
  harness::temp_dir dir;
  EXPECT_EQ(harness::run(past_title + keys + "dump d.bin"), 124);
  return harness::read_file("d.bin");
}

TEST(ReplayRun, DumpHoldsThePagesAndDacAndRepeatsExactly) {
  const std::string keys = "tap Space\ntap Right\ntap Down\ntap Space\ntap B\nwait 700\n";
  std::string first = dump_after(keys);
  ASSERT_EQ(first.size(), dump_size);
  // The machine stays as the run left it: the dump is its pages and DAC.
  for (int p = 0; p < 4; p++)
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 320; x++)
        ASSERT_EQ(uint8_t(first[p * 64000 + y * 320 + x]), pc::page_pixel(p, x, y))
            << "page " << p << " at " << x << "," << y;
  for (int i = 0; i < 768; i++) ASSERT_EQ(uint8_t(first[256000 + i]), pc::dac_entry(i / 3, i % 3));
  EXPECT_EQ(dump_after(keys), first);
}

TEST(ReplayRun, ShotIsTheShownPicture) {
  harness::temp_dir dir;
  ASSERT_EQ(harness::run(past_title + "shot s.png"), 124);
  std::vector<uint32_t> shown(320 * 200);
  pc::scan_out(shown.data());

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, "s.png"));
  ASSERT_EQ(image.width, 320u);
  ASSERT_EQ(image.height, 200u);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(320 * 200 * 3);
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  int distinct_pixels = 0;
  for (size_t i = 0; i < shown.size(); i++) {
    uint32_t got = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    ASSERT_EQ(got, shown[i]) << "pixel " << i;
    distinct_pixels += shown[i] != shown[0];
  }
  EXPECT_GT(distinct_pixels, 0) << "the main screen shows more than one colour";
}

TEST(ReplayRun, UnwritableSnapshotEndsTheRunAsAnError) {
  harness::temp_dir dir;
  EXPECT_EQ(harness::run(past_title + "shot no/such/dir/s.png"), 2);
  EXPECT_EQ(harness::run(past_title + "dump no/such/dir/d.bin"), 2);
}

TEST(ReplayRun, HeldKeyRepeatsAfterHalfASecondThenTenTimesASecond) {
  harness::temp_dir dir;
  // Up from row 0 wraps to the bottom row; the press and six repeats (at
  // 500, 600, ... 1000 ms) move the cursor seven rows up.
  EXPECT_EQ(harness::run(past_title + "press Up\nwait 1050\nrelease Up\nwait 200"), 124);
  EXPECT_EQ(cursor_y, cell_h - 7);
  EXPECT_EQ(harness::run(past_title + "tap Up 450\nwait 200"), 124);
  EXPECT_EQ(cursor_y, cell_h - 1);
}

}  // namespace

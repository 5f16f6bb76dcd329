// The page image file: layout, round trip, short files, safe replacement.
#include <sys/stat.h>

#include <filesystem>

#include "files/files.h"
#include "files_fixture.h"

using namespace files_test;

namespace {

// Checks how a video page and its palette are saved to disk and loaded again, what status a
// failure gives, and what is left behind afterwards. write_sample paints page 1, loads the
// palette, saves both and returns the raw bytes, which the tests compare, cut short or keep as a
// reference. The failure tests first put the page, palette or target file into a known state, so
// that an unwanted change shows. Free DOS memory is measured around calls to show that buffers are
// given back.
struct PageFile : FilesTest {
  // Writes a distinct picture and palette to `name` from page 1.
  std::string write_sample(const char* name) {
    fill_page_with(1, pattern);
    load_palette(test_palette().data());
    EXPECT_EQ(write_page_file(name, 1), 0);
    return harness::read_file(host(name));
  }
};

TEST_F(PageFile, WritesMagicPaletteAndPlanesAndReadsThemBack) {
  uint16_t free_before = dos::largest_free_block();
  std::string file = write_sample("SHEET.QZX");
  // 12 bytes of magic, 768 of palette and four planes of 16,000 bytes: 12 + 768 + 64,000 = 64,780.
  ASSERT_EQ(file.size(), 64780u);
  EXPECT_EQ(file.substr(0, 12), std::string("QZX3.1 File\x1A"));
  std::vector<uint8_t> pal = test_palette();
  for (int k = 0; k < 768; k++) ASSERT_EQ(uint8_t(file[12 + k]), pal[k]) << k;
  // Plane p holds the pixels whose x % 4 is p, 80 bytes to a row. Byte 81 of plane 2 is therefore
  // x = 4 * 1 + 2 = 6 on row 1.
  for (int p = 0; p < 4; p++)
    for (int k = 0; k < 16000; k++)
      ASSERT_EQ(uint8_t(file[780 + 16000 * p + k]), pattern(4 * (k % 80) + p, k / 80))
          << "plane " << p << " byte " << k;

  pixels written = snapshot(1);
  fill_page(1, 0);
  load_palette(test_palette(9).data());
  EXPECT_EQ(read_page_file("sheet.qzx", 1), 0);
  EXPECT_TRUE(harness::same_page(snapshot(1), written));
  EXPECT_EQ(dac(), pal);
  EXPECT_EQ(dos::largest_free_block(), free_before);  // buffers released
}

TEST_F(PageFile, ShortFilesFailWithTheirPartialEffects) {
  std::string file = write_sample("FULL.QZX");
  // The replacement is also 12 bytes long, so the palette and planes keep their offsets. Status 0
  // below shows that the magic must be present but that its text is not compared.
  std::string odd_magic = "not a magic!" + file.substr(12);
  struct {
    std::string bytes;
    int status;
    int planes_loaded;  // -1: nothing changes, palette included
  } cases[] = {
      {"", -2, -1},
      {file.substr(0, 11), -2, -1},
      {file.substr(0, 12), -3, -1},
      {file.substr(0, 779), -3, -1},
      {file.substr(0, 780 + 16000 + 5), -4, 1},
      {file.substr(0, 64779), -4, 3},
      {odd_magic, 0, 4},
  };
  const std::vector<uint8_t> old_palette = test_palette(5);
  for (auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    harness::write_file(host("PART.QZX"), c.bytes);
    fill_page(1, 0x55);
    load_palette(old_palette.data());
    uint16_t free_before = dos::largest_free_block();
    EXPECT_EQ(read_page_file("PART.QZX", 1), c.status);
    EXPECT_EQ(dos::largest_free_block(), free_before);
    // A palette that was read whole is applied even when a plane after it is cut short, so the -4
    // files change the DAC too.
    EXPECT_EQ(dac(), c.planes_loaded < 0 ? old_palette : test_palette());
    for (int y = 0; y < 200; y += 3)
      for (int x = 0; x < 320; x++) {
        // Planes are loaded in file order: with one plane read, just the columns with x % 4 == 0
        // change. The value -1 matches no column.
        int want = x % 4 < c.planes_loaded ? pattern(x, y) : 0x55;
        ASSERT_EQ(pc::page_pixel(1, x, y), want) << x << "," << y;
      }
  }
  EXPECT_EQ(read_page_file("NONE.QZX", 1), -1);
}

TEST_F(PageFile, ReplacesAnExistingFileWhole) {
  // The old file is longer than the new one, so a tail left over from it would show in the size.
  harness::write_file(host("OLD.QZX"), std::string(100000, 'x'));
  std::string written = write_sample("OLD.QZX");
  EXPECT_EQ(written.size(), 64780u);
  EXPECT_EQ(written.substr(0, 12), std::string("QZX3.1 File\x1A"));
}

TEST_F(PageFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  const std::string old(70000, 'o');
  struct {
    long after;
    // The limits fall inside the magic, inside the palette (bytes 12 to 779) and 9 bytes into the
    // third plane, one for each status.
    int status;
  } cases[] = {{5, -2}, {500, -3}, {780 + 16000 * 2 + 9, -4}};
  fill_page_with(1, pattern);
  for (auto& c : cases) {
    SCOPED_TRACE(c.after);
    harness::write_file(host("KEEP.QZX"), old);
    uint16_t free_before = dos::largest_free_block();
    dos::fault_write_after(c.after);
    EXPECT_EQ(write_page_file("KEEP.QZX", 1), c.status);
    dos::fault_write_after(-1);
    EXPECT_EQ(dos::largest_free_block(), free_before);
    EXPECT_EQ(harness::read_file(host("KEEP.QZX")), old);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir->path)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
  }
  // A new file that cannot be completed is not left behind either.
  dos::fault_write_after(100);
  EXPECT_EQ(write_page_file("NEW.QZX", 1), -3);
  dos::fault_write_after(-1);
  EXPECT_FALSE(std::filesystem::exists(host("NEW.QZX")));
}

TEST_F(PageFile, ReadOnlyTargetIsRefused) {
  harness::write_file(host("LOCKED.QZX"), "keep");
  chmod(host("LOCKED.QZX").c_str(), 0444);
  EXPECT_EQ(write_page_file("LOCKED.QZX", 1), -1);
  EXPECT_EQ(harness::read_file(host("LOCKED.QZX")), "keep");
  chmod(host("LOCKED.QZX").c_str(), 0644);
}

TEST_F(PageFile, NoMemory) {
  harness::write_file(host("A.QZX"), std::string(64780, '\0'));
  exhaust_memory();
  EXPECT_EQ(write_page_file("B.QZX", 1), -10);
  EXPECT_EQ(read_page_file("A.QZX", 1), -1);
  EXPECT_FALSE(std::filesystem::exists(host("B.QZX")));
}

TEST_F(PageFile, PlaneBufferWithoutRoomForThePalette) {
  const std::string file = write_sample("OLD.QZX");
  fill_page(1, 0x66);
  load_palette(test_palette(2).data());
  // The hold is counted in 16-byte paragraphs: 1000 * 16 = 16,000 bytes. The sample file has to be
  // written before this, since saving needs the palette buffer as well.
  memory_hold hold(1000);  // the 16,000-byte plane buffer and nothing more
  EXPECT_EQ(read_page_file("OLD.QZX", 1), -3);
  EXPECT_TRUE(harness::same_page(snapshot(1), pixels(64000, 0x66)));
  EXPECT_EQ(dac(), test_palette(2));
  EXPECT_EQ(write_page_file("OLD.QZX", 1), -20);
  EXPECT_EQ(harness::read_file(host("OLD.QZX")), file);
  EXPECT_EQ(dos::largest_free_block(), 1000);  // the plane buffer given back
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir->path)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

}  // namespace

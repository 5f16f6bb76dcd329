// PCX export and import: the bytes written, round trips, hand-made edge
// cases, and files exchanged with independent readers and writers.
#include <sys/stat.h>

#include <filesystem>

#include "files/files.h"
#include "files_fixture.h"
#include "image_tools.h"

using namespace files_test;

namespace {

using bytes = std::vector<uint8_t>;

// Checks PCX files in both directions: the exact bytes write_pcx produces, what read_pcx accepts
// or refuses, and whether other programs agree on the picture. Expected and faulty files are put
// together in memory from header, append_plain_row and append_palette, then compared with or
// written to the test directory. The exchange tests turn a page into RGB with shown_rgb, or build
// a source picture with indexed_picture, and run outside tools on it. Those tools are optional,
// and tests that miss one end as skipped. Failure tests set the page, palette or old file
// beforehand and check that it survives.
bytes file_bytes(const std::string& path) {
  std::string s = harness::read_file(path);
  return bytes(s.begin(), s.end());
}

std::string as_string(const bytes& b) { return std::string(b.begin(), b.end()); }

// Builds the 128-byte header of a 320 by 200 picture; the arguments are the three fields that
// decide whether read_pcx takes the file. The window holds the last column and row, not the size,
// hence 319 and 199. Words are stored low byte first, so 319 becomes 63, 1 and the row length 320
// becomes 64, 1.
bytes header(uint8_t bits = 8, uint8_t planes = 1, uint8_t encoding = 1) {
  bytes h(128, 0);
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = encoding;
  h[3] = bits;
  h[8] = 319 & 0xFF;
  h[9] = 319 >> 8;
  h[10] = 199;
  h[65] = planes;
  h[66] = 320 & 0xFF;
  h[67] = 320 >> 8;
  h[68] = 1;
  return h;
}

// A row of one colour below 0xC0 as write_pcx encodes it: 5 x 63 + 5.
void append_plain_row(bytes* b, uint8_t c) {
  // A count byte is 0xC0 plus a length of up to 63, so 0xFF repeats the colour 63 times and 0xC5
  // five times. A row encoded this way takes 12 bytes.
  for (int k = 0; k < 5; k++) b->insert(b->end(), {0xFF, c});
  b->insert(b->end(), {0xC5, c});
}

// Ends the file with the marker 0x0C and 768 palette bytes, so the marker stands 769 bytes before
// the end. DAC values of 0 to 63 are widened by four, 63 becoming 252.
void append_palette(bytes* b, const std::vector<uint8_t>& six_bit) {
  b->push_back(0x0C);
  for (uint8_t v : six_bit) b->push_back(uint8_t(v * 4));
}

struct Pcx : FilesTest {};

TEST_F(Pcx, RunLengthEncodingAtByteLevel) {
  struct row_case {
    const char* what;
    // The counts of a case must add up to 320, which the check on x enforces. A colour of 0xC0 or
    // more would look like a count byte, so even a single one is written as a run of 1 (0xC1). A
    // lone colour below that is written as itself: 64 pixels of 7 give 0xFF, 7 and then a plain 7.
    std::vector<std::pair<int, int>> runs;  // (count, colour) making up row 0
    bytes encoded;
  } cases[] = {
      {"320 of one colour", {{320, 5}}, {0xFF, 5, 0xFF, 5, 0xFF, 5, 0xFF, 5, 0xFF, 5, 0xC5, 5}},
      {"63", {{63, 7}, {257, 0}}, {0xFF, 7, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC5, 0}},
      {"64", {{64, 7}, {256, 0}}, {0xFF, 7, 7, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC4, 0}},
      {"64 escaped",
       {{64, 0xD0}, {256, 0}},
       {0xFF, 0xD0, 0xC1, 0xD0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC4, 0}},
      {"lone 0xC0",
       {{1, 0xC0}, {319, 0}},
       {0xC1, 0xC0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC4, 0}},
      {"lone 0xBF",
       {{1, 0xBF}, {319, 1}},
       {0xBF, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xC4, 1}},
      {"two equal",
       {{2, 9}, {1, 0xFF}, {317, 0}},
       {0xC2, 9, 0xC1, 0xFF, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC2, 0}},
  };
  const std::vector<uint8_t> palette = test_palette();
  load_palette(palette.data());
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the page makes rows 1 to 199 colour 0, which the expected bytes below rely on.
    fill_page(2, 0);
    select_draw_page(2);
    int x = 0;
    for (auto [n, colour] : c.runs)
      for (int k = 0; k < n; k++, x++) put_pixel(int16_t(x), 0, int16_t(colour), op_copy);
    ASSERT_EQ(x, 320);
    // Page 0 is selected while page 2 is exported, so the check after the write shows that
    // write_pcx leaves the caller's draw page as it was.
    select_draw_page(0);
    ASSERT_EQ(write_pcx("ROW.PCX", 2), 0);
    EXPECT_EQ(draw_page, 0);

    bytes want = header();
    want.insert(want.end(), c.encoded.begin(), c.encoded.end());
    for (int y = 1; y < 200; y++) append_plain_row(&want, 0);
    append_palette(&want, palette);
    EXPECT_EQ(file_bytes(host("ROW.PCX")), want);
  }
}

TEST_F(Pcx, WrittenFileReadsBackExactly) {
  fill_page_with(1, pattern);
  load_palette(test_palette().data());
  pixels written = snapshot(1);
  uint16_t free_before = dos::largest_free_block();
  // The draw page is neither the exported page nor 0, so a call that left another page selected
  // would be noticed at the end.
  select_draw_page(2);
  ASSERT_EQ(write_pcx("SHEET.PCX", 1), 0);
  fill_page(1, 0);
  load_palette(test_palette(11).data());
  EXPECT_EQ(read_pcx("sheet.pcx", 1, op_copy), 0);
  EXPECT_EQ(draw_page, 2);
  EXPECT_TRUE(harness::same_page(snapshot(1), written));
  EXPECT_EQ(dac(), test_palette());
  EXPECT_EQ(dos::largest_free_block(), free_before);
}

TEST_F(Pcx, HandMadeRunsAreCutAtRowEnds) {
  bytes f = header();
  for (int k = 0; k < 5; k++) f.insert(f.end(), {0xFF, 5});  // x 0..314
  f.insert(f.end(), {0xCA, 7});                              // 10 of 7: 5 fit, 5 dropped
  f.insert(f.end(), {0xC0, 9});                              // run code 0: draws nothing
  f.push_back(0x21);                                         // row 1 starts here
  // With the 0x21 before them, 5 * 63 + 4 = 319 zeros fill row 1 exactly. If the 5 dropped pixels
  // had spilled into this row, 0x21 would not be at x = 0.
  for (int k = 0; k < 5; k++) f.insert(f.end(), {0xFF, 0});
  f.insert(f.end(), {0xC4, 0});
  for (int y = 2; y < 200; y++) append_plain_row(&f, 0x30);
  std::vector<uint8_t> pal = test_palette(3);
  pal[0] = 0x3F;  // a value written by another tool need not be a multiple of 4
  append_palette(&f, pal);
  // Overwrites the first palette byte, which append_palette wrote as 0xFC. Reading drops the low
  // two bits, so 0xFE also gives 63.
  f[f.size() - 768] = 0xFE;
  harness::write_file(host("HAND.PCX"), as_string(f));

  // A background other than 0 makes op_xor visible: colour 5 ends up as 5 ^ 0x0F = 10, where a
  // plain copy would leave 5.
  fill_page(1, 0x0F);
  ASSERT_EQ(read_pcx("HAND.PCX", 1, op_xor), 0);
  for (int x = 0; x < 320; x++) {
    ASSERT_EQ(pc::page_pixel(1, x, 0), (x < 315 ? 5 : 7) ^ 0x0F) << x;
    ASSERT_EQ(pc::page_pixel(1, x, 1), (x == 0 ? 0x21 : 0) ^ 0x0F) << x;
    ASSERT_EQ(pc::page_pixel(1, x, 199), 0x30 ^ 0x0F) << x;
  }
  pal[0] = 0xFE >> 2;
  EXPECT_EQ(dac(), pal);
}

TEST_F(Pcx, RejectedFilesChangeNothing) {
  bytes good = header();
  for (int y = 0; y < 200; y++) append_plain_row(&good, 1);
  append_palette(&good, test_palette());
  // Swaps the first 128 bytes of the good file, so the image data and palette stay valid and the
  // header alone can cause the refusal.
  auto with_header = [&](bytes h) {
    bytes f = good;
    std::copy(h.begin(), h.end(), f.begin());
    return f;
  };
  bytes no_marker = good;
  // The marker is 769 bytes from the end, just ahead of the 768 palette bytes.
  no_marker[no_marker.size() - 769] = 0x0D;
  bytes three_planes = with_header(header(8, 3));
  struct {
    const char* what;
    bytes file;
    // -2 stands for an incomplete header, -3 for a pixel format that is not taken and -4 for a
    // missing palette. A 700-byte file has a whole header but is too short to hold the marker and
    // palette.
    int status;
  } cases[] = {
      {"short header", bytes(good.begin(), good.begin() + 127), -2},
      {"1 bit", with_header(header(1)), -3},
      {"4 bits", with_header(header(4)), -3},
      {"24 bits as 3 planes of 8", three_planes, -3},
      {"not run-length", with_header(header(8, 1, 0)), -3},
      {"no marker", no_marker, -4},
      {"shorter than a palette", bytes(good.begin(), good.begin() + 700), -4},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    harness::write_file(host("BAD.PCX"), as_string(c.file));
    fill_page(1, 0x44);
    load_palette(test_palette(7).data());
    uint16_t free_before = dos::largest_free_block();
    EXPECT_EQ(read_pcx("BAD.PCX", 1, op_copy), c.status);
    EXPECT_EQ(dos::largest_free_block(), free_before);
    EXPECT_TRUE(harness::same_page(snapshot(1), pixels(64000, 0x44)));
    EXPECT_EQ(dac(), test_palette(7));
    EXPECT_EQ(draw_page, 0);
  }
  EXPECT_EQ(read_pcx("MISSING.PCX", 1, op_copy), -1);
  // Image data that ends early is reported, not taken as a picture.
  bytes truncated = header();
  // The marker and palette are in place, so what fails here is the image data, with 190 rows
  // missing. Just a non-zero status is required; the state of the page is not checked.
  for (int y = 0; y < 10; y++) append_plain_row(&truncated, 1);
  append_palette(&truncated, test_palette());
  harness::write_file(host("CUT.PCX"), as_string(truncated));
  EXPECT_NE(read_pcx("CUT.PCX", 1, op_copy), 0);
}

TEST_F(Pcx, FailedWriteLeavesTheOldFile) {
  fill_page_with(1, pattern);
  const std::string old(90000, 'p');
  ASSERT_EQ(write_pcx("FULL.PCX", 1), 0);
  // The encoded length depends on the picture, so it is measured from a complete export of the
  // same page. The limits below are counted back from it.
  size_t full = file_bytes(host("FULL.PCX")).size();
  struct {
    long after;
    int status;
  } cases[] = {{10, -2}, {long(full) - 700, -5}, {long(full) - 1, -5}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.after);
    harness::write_file(host("KEEP.PCX"), old);
    dos::fault_write_after(c.after);
    EXPECT_EQ(write_pcx("KEEP.PCX", 1), c.status);
    dos::fault_write_after(-1);
    EXPECT_EQ(harness::read_file(host("KEEP.PCX")), old);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir->path)) files += e.is_regular_file();
    // The two files are FULL.PCX and KEEP.PCX; a leftover temporary file would make three.
    EXPECT_EQ(files, 2);
  }
  // Image data that cannot be written: a single-pixel byte or a run.
  dos::fault_write_after(128 + 100);
  int16_t status = write_pcx("KEEP.PCX", 1);
  dos::fault_write_after(-1);
  EXPECT_TRUE(status == -3 || status == -4) << status;
  EXPECT_EQ(harness::read_file(host("KEEP.PCX")), old);

  chmod(host("KEEP.PCX").c_str(), 0444);
  EXPECT_EQ(write_pcx("KEEP.PCX", 1), -1);
  EXPECT_EQ(harness::read_file(host("KEEP.PCX")), old);
  chmod(host("KEEP.PCX").c_str(), 0644);
}

TEST_F(Pcx, NotEnoughMemoryForABuffer) {
  fill_page_with(1, pattern);
  load_palette(test_palette().data());
  // The export is made while memory is free, so that the reads below have a valid file and fail
  // for lack of memory alone.
  ASSERT_EQ(write_pcx("OLD.PCX", 1), 0);
  const std::string old = harness::read_file(host("OLD.PCX"));
  struct {
    uint16_t paragraphs;  // the row buffer takes 20, the palette buffer 48
    int write_status;
  } cases[] = {{0, -2}, {20, -4}, {47, -4}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.paragraphs);
    fill_page(1, 0x66);
    load_palette(test_palette(2).data());
    memory_hold hold(c.paragraphs);
    EXPECT_EQ(read_pcx("OLD.PCX", 1, op_copy), -4);
    EXPECT_TRUE(harness::same_page(snapshot(1), pixels(64000, 0x66)));
    EXPECT_EQ(dac(), test_palette(2));
    EXPECT_EQ(write_pcx("OLD.PCX", 1), c.write_status);
    EXPECT_EQ(harness::read_file(host("OLD.PCX")), old);
    // The whole held amount is free again, so a row buffer obtained before the palette buffer
    // failed has been released.
    EXPECT_EQ(dos::largest_free_block(), c.paragraphs);
    EXPECT_EQ(draw_page, 0);
  }
}

// --- Independent readers and writers ---------------------------------------

// The picture through the DAC as 8-bit RGB (6-bit values times 4).
rgb_image shown_rgb(int page) {
  rgb_image im{320, 200, std::vector<uint8_t>(320 * 200 * 3)};
  for (int k = 0; k < 64000; k++)
    for (int ch = 0; ch < 3; ch++)
      im.rgb[3 * k + ch] = uint8_t(4 * pc::dac_entry(pc::page_pixel(page, k % 320, k / 320), ch));
  return im;
}

TEST_F(Pcx, ReadersOfOtherProgramsSeeTheSamePicture) {
  fill_page_with(1, pattern);
  load_palette(test_palette().data());
  ASSERT_EQ(write_pcx("OUT.PCX", 1), 0);
  // The reference is taken from the page and the DAC, not from the file, so a mistake in the file
  // cannot hide in the expected picture.
  const rgb_image want = shown_rgb(1);
  const std::string in = quoted(host("OUT.PCX"));
  int tools = 0;

  if (std::string im = convert_tool(); !im.empty()) {
    tools++;
    ASSERT_TRUE(runs(im + " " + in + " " + quoted("ppm:" + host("im.ppm"))));
    rgb_image got = read_ppm(host("im.ppm"));
    EXPECT_EQ(got.width, 320);
    EXPECT_TRUE(got.rgb == want.rgb) << "ImageMagick";
  }
  if (std::string pbm = netpbm_tool("pcxtoppm"); !pbm.empty()) {
    tools++;
    ASSERT_TRUE(runs(pbm + " " + in + " > " + quoted(host("pbm.ppm"))));
    rgb_image got = read_ppm(host("pbm.ppm"));
    EXPECT_EQ(got.width, 320);
    EXPECT_TRUE(got.rgb == want.rgb) << "netpbm";
  }
  if (!pil_python().empty()) {
    tools++;
    // Pillow also reports the colour indices and the palette themselves.
    ASSERT_TRUE(
        run_pil("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                "assert im.mode == 'P' and im.size == (320, 200)\n"
                "open(sys.argv[2], 'wb').write(im.tobytes())\n"
                "open(sys.argv[3], 'wb').write(bytes(im.getpalette()[:768]))\n",
                in + " " + quoted(host("pil.idx")) + " " + quoted(host("pil.pal"))));
    bytes idx = file_bytes(host("pil.idx")), pal = file_bytes(host("pil.pal"));
    EXPECT_TRUE(harness::same_page(snapshot(1), idx)) << "Pillow indices";
    std::vector<uint8_t> times4 = test_palette();
    for (auto& v : times4) v = uint8_t(v * 4);
    EXPECT_TRUE(pal == times4) << "Pillow palette";
  }
  // The tools that were found have been checked by now; the skip reports that the set was
  // incomplete.
  if (tools < 3) GTEST_SKIP() << "missing reference readers";
}

// 256 distinct colours, all channels multiples of 4.
void colour_of(int k, uint8_t* rgb) {
  // Red carries the low six bits of k and green the top two, so no two indices share a colour.
  // Index 200 gives 8 * 4 = 32, 3 * 4 + 100 = 112 and 40 * 4 = 160. Multiples of 4 pass through
  // the 6-bit DAC and back unchanged.
  rgb[0] = uint8_t((k & 63) * 4);
  rgb[1] = uint8_t((k >> 6) * 4 + 100);
  rgb[2] = uint8_t(((k * 5) & 63) * 4);
}

// index must return 0 to 255 for the colours to stay distinct.
rgb_image indexed_picture(int width, int height, int (*index)(int, int)) {
  rgb_image im{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) colour_of(index(x, y), &im.rgb[3 * (size_t(y) * width + x)]);
  return im;
}

// The same picture as an 8-bit palette PCX made by Pillow.
const char* pil_from_ppm =
    "import sys\nfrom PIL import Image\nrgb = Image.open(sys.argv[1])\n"
    "cols = {}\nfor c in rgb.getdata(): cols.setdefault(c, len(cols))\n"
    "im = Image.new('P', rgb.size)\nim.putdata([cols[c] for c in rgb.getdata()])\n"
    "pal = [0] * 768\nfor c, i in cols.items(): pal[3*i:3*i+3] = list(c)\n"
    "im.putpalette(pal)\nim.save(sys.argv[2], 'PCX')\n";

TEST_F(Pcx, FilesOfOtherProgramsLoad) {
  rgb_image source = indexed_picture(320, 200, pattern);
  write_ppm(host("src.ppm"), source);
  struct maker {
    const char* name;
    std::string command;  // empty when the tool is missing
  } makers[] = {
      {"ImageMagick", convert_tool().empty()
                          ? ""
                          : convert_tool() + " " + quoted(host("src.ppm")) + " -type Palette " +
                                quoted("PCX:" + host("T.PCX"))},
      {"netpbm", netpbm_tool("ppmtopcx").empty()
                     ? ""
                     : netpbm_tool("ppmtopcx") + " -8bit " + quoted(host("src.ppm")) + " > " +
                           quoted(host("T.PCX"))},
      {"Pillow", pil_python().empty() ? ""
                                      : pil_python() + " -c " + quoted(pil_from_ppm) + " " +
                                            quoted(host("src.ppm")) + " " + quoted(host("T.PCX"))},
  };
  int missing = 0;
  for (auto& m : makers) {
    SCOPED_TRACE(m.name);
    if (m.command.empty()) {
      missing++;
      continue;
    }
    // Removes the previous tool's file, so that a command which writes nothing cannot pass on the
    // strength of it.
    std::filesystem::remove(host("T.PCX"));
    ASSERT_TRUE(runs(m.command));
    bytes f = file_bytes(host("T.PCX"));
    // The file must be longer than header, marker and palette together, which also makes the two
    // header bytes below safe to index.
    ASSERT_GT(f.size(), 128u + 769u);
    EXPECT_EQ(f[3], 8);
    EXPECT_EQ(f[65], 1);
    fill_page(1, 0);
    ASSERT_EQ(read_pcx("T.PCX", 1, op_copy), 0);
    // Colours are compared, not indices, because each program may number its palette in its own
    // order.
    EXPECT_TRUE(shown_rgb(1).rgb == source.rgb);
  }
  if (missing) GTEST_SKIP() << missing << " reference writers missing";
}

int wide_index(int x, int y) { return (x * 3 + y) & 0xFF; }  // neighbours always differ

// The reader does not use the file's width, so a row of 640 fills two rows of the page: the left
// half on an even row, the right half on the odd row below. Page row 5 is thus file row 2 from
// column 320 on. As neighbouring pixels differ, no run crosses column 320, where it would be cut.
// The 200 page rows hold file rows 0 to 99.
TEST_F(Pcx, WiderFileIsDecodedAsRowsOf320) {
  if (pil_python().empty()) GTEST_SKIP() << "Pillow missing";
  write_ppm(host("wide.ppm"), indexed_picture(640, 480, wide_index));
  ASSERT_TRUE(runs(pil_python() + " -c " + quoted(pil_from_ppm) + " " + quoted(host("wide.ppm")) +
                   " " + quoted(host("WIDE.PCX"))));
  ASSERT_EQ(read_pcx("WIDE.PCX", 1, op_copy), 0);
  rgb_image got = shown_rgb(1);
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) {
      uint8_t want[3];
      colour_of(wide_index((y % 2) * 320 + x, y / 2), want);
      for (int ch = 0; ch < 3; ch++)
        ASSERT_EQ(got.rgb[3 * (y * 320 + x) + ch], want[ch]) << x << "," << y;
    }
}

TEST_F(Pcx, OtherDepthsFromOtherProgramsAreRefused) {
  // Blocks of 20 by 50 pixels in two colours, few enough for the writers to choose a low bit
  // depth.
  rgb_image few = indexed_picture(320, 200, [](int x, int y) { return (x / 20 + y / 50) % 2; });
  rgb_image many = indexed_picture(320, 200, pattern);
  write_ppm(host("few.ppm"), few);
  write_ppm(host("many.ppm"), many);
  std::string im = convert_tool(), pbm = netpbm_tool("ppmtopcx"), py = pil_python();
  if (im.empty() || pbm.empty() || py.empty()) GTEST_SKIP() << "missing reference writers";
  const std::string few_ppm = quoted(host("few.ppm")), many_ppm = quoted(host("many.ppm"));
  struct {
    const char* what;
    std::string command;
    int status;
  } cases[] = {
      {"1 bit (Pillow)",
       py + " -c " +
           quoted("import sys\nfrom PIL import Image\n"
                  "Image.open(sys.argv[1]).convert('1').save(sys.argv[2], 'PCX')\n") +
           " " + few_ppm + " " + quoted(host("T.PCX")),
       -3},
      {"4 bits packed (netpbm)", pbm + " -packed " + few_ppm + " > " + quoted(host("T.PCX")), -3},
      {"16 colours or fewer (netpbm)", pbm + " " + few_ppm + " > " + quoted(host("T.PCX")), -3},
      {"24 bits (ImageMagick)",
       im + " " + many_ppm + " -type TrueColor " + quoted("PCX:" + host("T.PCX")), -3},
      {"24 bits (netpbm)", pbm + " -24bit " + many_ppm + " > " + quoted(host("T.PCX")), -3},
      {"8 bits without its palette (netpbm)",
       pbm + " -8bit " + many_ppm + " | head -c -769 > " + quoted(host("T.PCX")), -4},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(runs(c.command));
    bytes f = file_bytes(host("T.PCX"));
    // Keeps the marker position below inside the file.
    ASSERT_GT(f.size(), 769u);
    if (c.status == -4) {
      // With the last 769 bytes cut off, image data stands where the marker belongs. If that byte
      // happened to be 0x0C it would pass for a marker, so the case insists that it is not. The
      // header must be acceptable too, leaving the missing palette as the reason for -4.
      ASSERT_NE(f[f.size() - 769], 0x0C);
      EXPECT_TRUE(f[3] == 8 && f[65] == 1);
    } else {
      // Confirms that the tool really made a depth other than 8 bits in one plane; otherwise -3
      // would not be the status to expect.
      EXPECT_TRUE(f[3] != 8 || f[65] != 1) << int(f[3]) << " bits, " << int(f[65]) << " planes";
    }
    fill_page(1, 0x66);
    load_palette(test_palette(2).data());
    EXPECT_EQ(read_pcx("T.PCX", 1, op_copy), c.status);
    EXPECT_TRUE(harness::same_page(snapshot(1), pixels(64000, 0x66)));
    EXPECT_EQ(dac(), test_palette(2));
  }
}

}  // namespace

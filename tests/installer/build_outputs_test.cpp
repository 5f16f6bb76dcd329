// What the build makes: the glyph sheet, the title picture, the icon,
// find_field's measurement and the editor `qzx` pointed at the build's fonts.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/default_palette.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "process.h"
#include "qzxini_constants.h"

namespace installer_test {
namespace {

constexpr size_t page_file_size = 64780;
const std::string magic = std::string("QZX3.1 File") + '\x1A';

// Colour of the pixel (x, y) of a page image file.
uint8_t pixel(const std::string& file, int x, int y) {
  return static_cast<uint8_t>(file[780 + 16000 * (x % 4) + 80 * y + x / 4]);
}

TEST(GlyphSheet, PaletteIsTheDefaultOne) {
  const std::string sheet = read_file(built("fonts/QZX31.FNT"));
  ASSERT_EQ(sheet.size(), page_file_size);
  EXPECT_EQ(sheet.substr(0, 12), magic);
  EXPECT_TRUE(std::equal(sheet.begin() + 12, sheet.begin() + 780,
                         reinterpret_cast<const char*>(pc::default_palette())));
}

TEST(GlyphSheet, GlyphsFillTheTopSevenRowsOfTheirCellsOnly) {
  const std::string sheet = read_file(built("fonts/QZX31.FNT"));
  ASSERT_EQ(sheet.size(), page_file_size);
  // 36 cells of letters and digits in row 0, ten marks in row 1.
  auto is_cell = [](int cx, int cy) { return cy == 0 ? cx < 36 : cy == 1 && cx < 10; };
  for (int cy = 0; cy < 25; cy++)
    for (int cx = 0; cx < 40; cx++) {
      int set = 0, low_row = 0;
      for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
          if (pixel(sheet, 8 * cx + x, 8 * cy + y) != 0) (y == 7 ? low_row : set)++;
      SCOPED_TRACE("cell " + std::to_string(cx) + "," + std::to_string(cy));
      EXPECT_EQ(low_row, 0);
      if (is_cell(cx, cy))
        EXPECT_GT(set, 0);
      else
        EXPECT_EQ(set, 0);
    }
}

TEST(TitlePicture, IsAPageImageFileWithAPicture) {
  const std::string title = read_file(built("fonts/QZX31TIT.FNT"));
  ASSERT_EQ(title.size(), page_file_size);
  EXPECT_EQ(title.substr(0, 12), magic);
  EXPECT_TRUE(
      std::all_of(title.begin() + 12, title.begin() + 780, [](char c) { return (c & ~63) == 0; }));
  std::string colours = title.substr(780);
  std::sort(colours.begin(), colours.end());
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 16);
}

// The colour the screen shows for each entry of `palette` (768 6-bit
// values): the palette in the DAC of a fresh machine in mode 13h, entry i on
// pixel i of the top row, scanned out.
std::array<uint32_t, 256> screen_colours(const std::string& palette) {
  pc::machine_reset();
  pc::regs r;
  r.ax = 0x0013;
  pc::int86(0x10, r);
  pc::outportb(0x3C8, 0);
  for (char v : palette) pc::outportb(0x3C9, uint8_t(v));
  for (int i = 0; i < 256; i++) pc::vga_write(uint16_t(i), uint8_t(i));
  std::vector<uint32_t> rgb(320 * 200);
  pc::scan_out(rgb.data());
  std::array<uint32_t, 256> colours;
  std::copy_n(rgb.begin(), 256, colours.begin());
  return colours;
}

// The colours of a PNG file as 0xRRGGBB, read by libpng; empty when it cannot.
std::set<uint32_t> png_colours(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    colours.insert(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
  return colours;
}

// The icon is the sheet's "Q" (glyph colours) on entry 1 in a frame of
// entry 15; its colours are the ones the screen shows for those entries.
TEST(Icon, ShowsTheSheetsColoursAsTheScreenDoes) {
  const std::string sheet = read_file(built("fonts/QZX31.FNT"));
  ASSERT_EQ(sheet.size(), page_file_size);
  const std::array<uint32_t, 256> screen = screen_colours(sheet.substr(12, 768));
  const std::set<uint32_t> want = {screen[1], screen[15], screen[44]};
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(png_colours(built("icons/" + name + "/apps/qzx.png")), want) << name;
  }
}

// A sheet whose used entries hold every 6-bit value: the glyph cell of "Q"
// (x 128 to 134, rows 0 to 6) in entries 2 to 50, each entry i as
// (i, i + 21, i + 42) mod 64. 32 must show as 130, not 129.
TEST(Icon, ShowsEverySixBitValueAsTheScreenDoes) {
  std::string palette(768, '\0');
  for (int i = 0; i < 256; i++)
    for (int c = 0; c < 3; c++) palette[3 * i + c] = char((i + 21 * c) % 64);
  std::string planes(64000, '\0');
  for (int y = 0; y < 7; y++)
    for (int x = 128; x < 135; x++)
      planes[16000 * (x % 4) + 80 * y + x / 4] = char(2 + 7 * y + (x - 128));
  scratch_dir dir;
  write_file(dir.path + "/sheet.fnt", magic + palette + planes);
  ASSERT_EQ(run(built("mkicon"), {"sheet.fnt", "64", "icon.png"}, dir.path).status, 0);

  const std::array<uint32_t, 256> screen = screen_colours(palette);
  std::set<uint32_t> want = {screen[1]};
  for (int i = 2; i <= 50; i++) want.insert(screen[i]);
  EXPECT_EQ(screen[32] >> 16, 130u);
  EXPECT_EQ(png_colours(dir.path + "/icon.png"), want);
}

TEST(BuiltEditor, IsTheImagePointedAtTheBuildsFonts) {
  const std::string image = read_file(built("qzx-image"));
  const std::string editor = read_file(built("qzx"));
  ASSERT_EQ(editor.size(), image.size());
  const std::string field = editor.substr(field_offset, field_size);
  const std::string dir = field.substr(0, field.find('\0'));
  EXPECT_EQ(dir.rfind("C:\\", 0), 0u) << dir;
  EXPECT_EQ(dir.substr(dir.size() - 7), "\\FONTS\\") << dir;
  EXPECT_EQ(dir.find(' '), std::string::npos) << dir;
  std::string expected = image;
  expected.replace(field_offset, dir.size() + 1, dir + '\0');
  EXPECT_TRUE(editor == expected) << "bytes outside the field changed";
}

TEST(FindField, RequiresTheInitialValueExactlyOnce) {
  scratch_dir dir;
  std::string value = "C:\\LANG\\TC\\NG\\QZX31\\";
  value.resize(128, '\0');
  const std::string pad(1000, 'x');
  const std::vector<std::pair<std::string, bool>> cases = {
      {pad + value + pad, true},
      {pad + pad, false},
      {pad + value + pad + value, false},
      {pad + value.substr(0, 127) + "y" + pad, false},  // not zero to the end
  };
  for (const auto& [bytes, ok] : cases) {
    write_file(dir.path + "/image", bytes);
    std::remove((dir.path + "/out.h").c_str());
    const result r = run(built("find_field"), {"image", "out.h"}, dir.path);
    EXPECT_EQ(r.status == 0, ok);
    EXPECT_EQ(exists(dir.path + "/out.h"), ok);
    if (!ok) continue;
    const std::string header = read_file(dir.path + "/out.h");
    EXPECT_NE(header.find("editor_length = " + std::to_string(bytes.size()) + ";"),
              std::string::npos);
    EXPECT_NE(header.find("field_offset = 1000;"), std::string::npos);
  }
}

}  // namespace
}  // namespace installer_test

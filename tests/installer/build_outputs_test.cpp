// What the build makes: the glyph sheet, the title picture, find_field's
// measurement and the editor `qzx` pointed at the build's fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/default_palette.h"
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

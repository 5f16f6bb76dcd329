// Interface text, numbers, panels and paths, on a bare machine in graphics
// mode with a synthetic glyph sheet whose cells all differ, so that a wrong
// or shifted glyph shows.
#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/program.h"
#include "support/screen_fixture.h"

using namespace screen;

namespace {

// Draws text, numbers and panels and compares the result with pictures computed here from the same
// glyph sheet. SetUp writes that sheet to the font page, fills the scratch page with one
// background colour and leaves the screen page selected, so a test can tell whether draw_text,
// which is told its target page, puts the selected page back. The expected pictures find each
// glyph's place in the sheet through glyph_of. The join_path tests work on strings alone and need
// neither machine nor graphics mode.
constexpr int background = 99;

// One pixel in three is 0, which transparent drawing skips; the others run from 1 to 97 and so
// never equal the background 99. For example (0, 0) gives 0 and (1, 0) gives 1 + 5 = 6.
int sheet_pixel(int x, int y) { return (x + 2 * y) % 3 == 0 ? 0 : 1 + (x * 5 + y * 11) % 97; }

struct Text : ::testing::Test {
  void SetUp() override {
    pc::machine_reset();
    editor_reset();
    set_graphics_mode();
    select_draw_page(font_page);
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 288; x++)
        put_pixel(int16_t(x), int16_t(y), int16_t(sheet_pixel(x, y)), op_copy);
    fill_page(scratch_page, background);
    select_draw_page(screen_page);
  }
};

// The scratch page as draw_text should leave it: the background with the
// given glyphs (character, x offset from 40) drawn transparently at y 50.
page_image expected(std::initializer_list<std::pair<char, int>> glyphs) {
  page_image p(320 * 200, background);
  for (auto [ch, dx] : glyphs) {
    cell c{};
    EXPECT_TRUE(glyph_of(ch, &c));
    // A glyph cell is 8 pixels wide, but only its first 7 rows are drawn.
    for (int y = 0; y < 7; y++)
      for (int x = 0; x < 8; x++) {
        int g = sheet_pixel(c.gx + x, c.gy + y);
        // The page is stored row by row, 320 bytes each: the top left pixel of a glyph at offset 8
        // is byte 50 * 320 + 40 + 8 = 16048.
        if (g != 0) p[(50 + y) * 320 + 40 + dx + x] = uint8_t(g);
      }
  }
  return p;
}

// Small letters use the capitals' glyphs. A glyph moves the pen by 8 and a blank by 4, which puts
// the B of "a b" at 8 + 4 = 12. A character without a glyph, such as the comma, neither draws nor
// moves the pen, so the 2 of "1,2" follows at 8.
TEST_F(Text, GlyphsBlanksAndCharactersWithoutGlyphs) {
  struct tc {
    const char* text;
    page_image want;
  } cases[] = {
      {"Ab1", expected({{'A', 0}, {'B', 8}, {'1', 16}})},
      {"a b", expected({{'A', 0}, {'B', 12}})},
      {"1,2", expected({{'1', 0}, {'2', 8}})},
      {"-,~\t", expected({})},
      {".:\\<>[]^!?", expected({{'.', 0},
                                {':', 8},
                                {'\\', 16},
                                {'<', 24},
                                {'>', 32},
                                {'[', 40},
                                {']', 48},
                                {'^', 56},
                                {'!', 64},
                                {'?', 72}})},
      {"Z9", expected({{'Z', 0}, {'9', 8}})},
  };
  for (const tc& c : cases) {
    fill_page(scratch_page, background);
    draw_text(c.text, 40, 50, scratch_page, op_transparent);
    EXPECT_TRUE(harness::same_page(snapshot(scratch_page), c.want)) << c.text;
  }
  EXPECT_EQ(draw_page, screen_page);
}

TEST_F(Text, CopyPaintsTheWholeCellAndXorTwiceRestores) {
  draw_text("Q", 40, 50, scratch_page, op_copy);
  EXPECT_TRUE(shows_glyph('Q', 40, 50, background, op_copy, scratch_page));
  EXPECT_EQ(pc::page_pixel(scratch_page, 40, 57), background);  // the 8th row never shows
  fill_page(scratch_page, background);
  draw_text("Q", 40, 50, scratch_page, op_xor);
  EXPECT_TRUE(shows_glyph('Q', 40, 50, background, op_xor, scratch_page));
  draw_text("Q", 40, 50, scratch_page, op_xor);
  EXPECT_TRUE(harness::same_page(snapshot(scratch_page), page_image(320 * 200, background)));
}

// The pen wraps once its x is greater than 320, after the character that
// moved it there: at 320 exactly it stays on the line.
TEST_F(Text, PenPastTheRightEdgeWrapsToTheNextLine) {
  // From 317 the blank moves the pen to 321, so A starts the next line, 8 rows down at 58. From
  // 312 the Z moves it to exactly 320 and it stays; the blank then makes it 324 and B wraps.
  struct tc {
    const char* text;
    int x;
    std::vector<std::pair<char, int>> glyphs;  // character and its left x, line 50
    std::pair<char, int> wrapped;              // the glyph on line 58
  } cases[] = {
      {" A", 317, {}, {'A', 0}},
      {"Z B", 312, {{'Z', 312}}, {'B', 0}},
  };
  for (const tc& c : cases) {
    fill_page(scratch_page, background);
    draw_text(c.text, int16_t(c.x), 50, scratch_page, op_transparent);
    page_image want(320 * 200, background);
    auto put = [&](char ch, int left, int top) {
      cell g{};
      glyph_of(ch, &g);
      for (int y = 0; y < 7; y++)
        for (int x = 0; x < 8; x++)
          if (int v = sheet_pixel(g.gx + x, g.gy + y); v != 0)
            want[(top + y) * 320 + left + x] = uint8_t(v);
    };
    for (auto [ch, left] : c.glyphs) put(ch, left, 50);
    put(c.wrapped.first, c.wrapped.second, 58);
    EXPECT_TRUE(harness::same_page(snapshot(scratch_page), want)) << c.text;
  }
}

TEST_F(Text, NumbersAreThreeDigitsWithLeadingZeros) {
  for (int v : {0, 7, 42, 255, 999}) {
    fill_page(scratch_page, background);
    draw_number3(int16_t(v), 40, 50, scratch_page, op_transparent);
    char s[4];
    // Three digits and the terminator fill s exactly, and 7 becomes "007".
    std::snprintf(s, sizeof s, "%03d", v);
    EXPECT_TRUE(
        harness::same_page(snapshot(scratch_page), expected({{s[0], 0}, {s[1], 8}, {s[2], 16}})))
        << v;
  }
}

TEST_F(Text, PanelEdgesCornersAndFace) {
  select_draw_page(scratch_page);
  draw_raised(0, 0, 10, 10);
  select_draw_page(screen_page);
  // Goes one pixel past the panel's last row and column to catch drawing outside it. The order of
  // the tests settles the corners: the bottom edge owns both lower ones, the right edge the upper
  // right one, and the top edge the upper left one.
  for (int y = 0; y <= 11; y++)
    for (int x = 0; x <= 11; x++) {
      int want = background;
      if (x == 11 || y == 11)
        want = background;  // outside
      else if (y == 10)
        want = 22;
      else if (x == 10)
        want = 20;
      else if (y == 0)
        want = 27;
      else if (x == 0)
        want = 26;
      else
        want = 24;
      ASSERT_EQ(pc::page_pixel(scratch_page, x, y), want) << x << "," << y;
    }
  // The sunken style swaps the bevel roles and takes the face it is given.
  draw_sunken(20, 30, 25, 34, 18);
  expect_sunken(20, 30, 25, 34);
  EXPECT_EQ(px(21, 31), 18);
  EXPECT_EQ(px(24, 33), 18);
  EXPECT_EQ(px(26, 31), 0);
}

// The cut is at the first blank and not just at trailing padding, so "C:\MY DIR\" loses its last
// backslash too and the name joins directly to "C:\MY".
TEST(JoinPath, CutsTheFirstAtABlankAndAppendsTheSecond) {
  struct tc {
    const char* first;
    const char* second;
    const char* want;
  } cases[] = {
      {"C:\\QZX\\", "QZX31.FNT", "C:\\QZX\\QZX31.FNT"},
      {"SPRITES    ", ".pcx", "SPRITES.pcx"},
      {"C:\\MY DIR\\", "QZX31.FNT", "C:\\MYQZX31.FNT"},
      {"", ".qzx", ".qzx"},
      {"NAME", "", "NAME"},
  };
  for (const tc& c : cases) EXPECT_STREQ(join_path(c.first, c.second), c.want) << c.first;
}

TEST(JoinPath, StaysWithinItsBufferAndIsReused) {
  std::string dir(200, 'D'), name(100, 'N');
  const char* p = join_path(dir.c_str(), name.c_str());
  EXPECT_EQ(std::strlen(p), 255u);
  // 200 characters of the first and 55 of the second make 255, which with the terminator takes 256
  // bytes.
  EXPECT_EQ(std::string(p), dir + name.substr(0, 55));
  // The same pointer comes back with new text, so a caller must use or copy one result before
  // asking for the next.
  EXPECT_EQ(join_path("A\\", "B"), p);
  EXPECT_STREQ(p, "A\\B");
}

}  // namespace

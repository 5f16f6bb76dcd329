// PCX: the bytes the editor writes, and what the reader accepts and refuses.
#include <gtest/gtest.h>

#include "formats/formats.h"

using namespace formats;

namespace {
Picture sheet_of(uint8_t colour) {
  Picture p = blank(sheet_width, sheet_height);
  std::fill(p.pixels.begin(), p.pixels.end(), colour);
  for (int k = 0; k < 768; k++) p.palette[size_t(k)] = uint8_t(k % 64);
  return p;
}

// The image data of row 0 as written.
Bytes first_row(const Picture& p) {
  Bytes all = write_pcx(p);
  Bytes row;
  size_t at = 128;
  // x counts decoded pixels, not bytes: a byte from 0xC0 up is a run whose low six bits are its
  // length, followed by the colour. The loop stops at the row's end only because the writer never
  // lets a run cross it.
  for (int x = 0; x < 320;) {
    uint8_t b = all[at++];
    row.push_back(b);
    if (b >= 0xC0) {
      row.push_back(all[at++]);
      x += b - 0xC0;
    } else {
      x++;
    }
  }
  return row;
}

// Builds a file around data that is copied unencoded, so a test can give any run bytes. The header
// holds the last column and row, hence w - 1 and h - 1, low byte first. bpl is separate from w so
// that lines can carry padding.
Bytes pcx_file(unsigned w, unsigned h, unsigned bpl, const Bytes& data) {
  Bytes f(128, 0);
  f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = 8, f[65] = 1;
  f[8] = uint8_t((w - 1) & 255), f[9] = uint8_t((w - 1) >> 8);
  f[10] = uint8_t((h - 1) & 255), f[11] = uint8_t((h - 1) >> 8);
  f[66] = uint8_t(bpl & 255), f[67] = uint8_t(bpl >> 8);
  for (uint8_t b : data) f.push_back(b);
  f.push_back(0x0C);
  for (int k = 0; k < 768; k++) f.push_back(uint8_t(k % 64 * 4));
  return f;
}

// Returns the error's message, or an empty string when the file is accepted, so a search for the
// expected text then fails.
std::string refusal(const Bytes& file) {
  Notes notes;
  try {
    read_pcx(file, notes);
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}
}  // namespace

TEST(PcxWrite, HeaderAndPaletteAsTheEditorWrites) {
  Bytes f = write_pcx(sheet_of(5));
  Bytes head(128, 0);
  // 0x013F is the last column, 319, and 0x0140 is the 320 bytes per line.
  head[0] = 0x0A, head[1] = 5, head[2] = 1, head[3] = 8, head[8] = 0x3F, head[9] = 1;
  head[10] = 199, head[65] = 1, head[66] = 0x40, head[67] = 1, head[68] = 1;
  EXPECT_EQ(Bytes(f.begin(), f.begin() + 128), head);
  // Each flat row takes 12 bytes: five runs of 63 cover 315 pixels and a sixth covers the last 5,
  // at two bytes a run. The marker and the palette add 769.
  ASSERT_EQ(f.size(), 128 + 200 * 12 + 769u);
  EXPECT_EQ(f[f.size() - 769], 0x0C);
  for (int k = 0; k < 768; k++) EXPECT_EQ(f[f.size() - 768 + size_t(k)], k % 64 * 4);
}

TEST(PcxWrite, RunsAreCutAt63AndAtTheRowEnd) {
  Picture p = sheet_of(5);
  EXPECT_EQ(first_row(p), (Bytes{0xFF, 5, 0xFF, 5, 0xFF, 5, 0xFF, 5, 0xFF, 5, 0xC5, 5}));
  // 64 pixels of 7, a lone 0xC8, a lone 9, then a lone 0xC0 before the rest.
  std::fill_n(p.pixels.begin(), 64, 7);
  p.pixels[64] = 0xC8, p.pixels[65] = 9, p.pixels[66] = 0xC0;
  Bytes row = first_row(p);
  // The 64th pixel of 7 does not fit the run of 63 and stands as a plain byte. 0xC8 and 0xC0 would
  // read as run lengths, so even a single one needs a run of one; 9 does not.
  EXPECT_EQ(Bytes(row.begin(), row.begin() + 8), (Bytes{0xFF, 7, 7, 0xC1, 0xC8, 9, 0xC1, 0xC0}));
}

TEST(PcxRead, WhatIsWrittenReadsBack) {
  Picture p = sheet_of(0);
  // The values pass through the range from 0xC0 up, so the round trip also covers pixels that
  // cannot be stored as plain bytes.
  for (size_t i = 0; i < p.pixels.size(); i++) p.pixels[i] = uint8_t((i * 7 / 5) ^ (i >> 9));
  Notes notes;
  Picture back = read_pcx(write_pcx(p), notes);
  EXPECT_EQ(back.width, 320);
  EXPECT_EQ(back.height, 200);
  EXPECT_EQ(back.pixels, p.pixels);
  EXPECT_EQ(back.palette, p.palette);
  EXPECT_TRUE(notes.warnings.empty());
}

TEST(PcxRead, GeometryFromTheHeaderAndTheEditorsRunRules) {
  // 4x2, 6 bytes per line: a zero run, a run past the row's end (cut), padding dropped.
  Bytes data = {0xC0, 9, 1, 0xC2, 2, 0xC9, 3, 4, 5, 6, 7, 8, 9};
  Notes notes;
  Picture p = read_pcx(pcx_file(4, 2, 6, data), notes);
  ASSERT_EQ(p.width, 4);
  ASSERT_EQ(p.height, 2);
  EXPECT_EQ(p.pixels, (std::vector<uint8_t>{1, 2, 2, 3, 4, 5, 6, 7}));
}

TEST(PcxRead, RefusesWhatTheEditorRefusesAndDamage) {
  Bytes good = write_pcx(sheet_of(3));
  struct Case {
    const char* what;
    Bytes file;
    const char* message;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"short header", Bytes(good.begin(), good.begin() + 100), "truncated PCX header"});
  // Every case starts again from the good file, so the message can come only from the damage made
  // for it.
  Bytes f = good;
  f[3] = 4;
  cases.push_back({"4 bits", f, "PCX with 4 bits per pixel in 1 planes"});
  f = good, f[65] = 3;
  cases.push_back({"3 planes", f, "PCX with 8 bits per pixel in 3 planes"});
  f = good, f[2] = 0;
  cases.push_back({"not encoded", f, "PCX encoding 0 is not run-length"});
  f = good, f[f.size() - 769] = 0x0D;
  cases.push_back({"no marker", f, "PCX without a 256-colour palette"});
  // 1200 bytes are 100 of the 200 rows. A valid marker and palette follow, so the palette check
  // passes and the decoder itself has to notice that the data ends.
  f = Bytes(good.begin(), good.begin() + 128 + 1200);
  f.push_back(0x0C);
  f.insert(f.end(), 768, 0);
  cases.push_back({"truncated data", f, "truncated PCX image data"});
  // The first column is 1 and the last 0, which gives a width of 0 - 1 + 1 = 0.
  f = good, f[8] = 0, f[9] = 0, f[4] = 1;
  cases.push_back({"empty", f, "PCX header gives an empty picture"});
  for (const Case& c : cases)
    EXPECT_NE(refusal(c.file).find(c.message), std::string::npos)
        << c.what << ": " << refusal(c.file);
}

// Both files are 897 bytes long, a header and a palette with no image data, so only the size
// claimed in the header differs.
TEST(PcxRead, LargeGeometryIsRefusedBeforeDecoding) {
  // Over the size limit: refused by it, whatever the file's length.
  EXPECT_NE(refusal(pcx_file(65535, 65535, 65535, {}))
                .find("PCX of 65535x65535 pixels is over the limit"),
            std::string::npos);
  // Within it, but more than the file can hold.
  EXPECT_NE(refusal(pcx_file(4096, 4096, 4096, {})).find("truncated"), std::string::npos);
}

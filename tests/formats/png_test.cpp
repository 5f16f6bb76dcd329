// PNG: indexed pictures keep their indices; truecolour gets a stable palette.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "formats/formats.h"

using namespace formats;

namespace {
// An RGBA picture as PNG, through libpng's simplified writer.
Bytes rgba_png(int w, int h, const std::vector<uint8_t>& rgba) {
  png_image image;
  // libpng needs the fields not set below to be zero, the opaque pointer above all.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer this call only reports the size needed. The second call writes the file and
  // sets size to the bytes used, to which the buffer is then cut. A row stride of 0 means tightly
  // packed rows.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// An accepted file gives an empty string, which matches none of the messages expected below.
std::string refusal(const Bytes& file) {
  Notes notes;
  try {
    read_png(file, notes);
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}
}  // namespace

TEST(Png, IndexedRoundTripKeepsIndicesAndPalette) {
  Picture p = blank(37, 11);
  // 13 is odd and there are 407 pixels, so every index from 0 to 255 occurs. A reader that
  // renumbered or dropped colours would fail here.
  for (size_t i = 0; i < p.pixels.size(); i++) p.pixels[i] = uint8_t(i * 13);
  for (int k = 0; k < 768; k++) p.palette[size_t(k)] = uint8_t((k * 7) % 64);
  Notes notes;
  Picture back = read_png(write_png(p), notes);
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 11);
  EXPECT_EQ(back.pixels, p.pixels);
  EXPECT_EQ(back.palette, p.palette);
  EXPECT_TRUE(notes.warnings.empty());
}

TEST(Png, TruecolourGetsTransparentFirstThenAscendingRgb) {
  // Pixels: white, clear red, black, white, half-transparent (0, 0, 4).
  std::vector<uint8_t> rgba = {255, 255, 255, 255, 255, 0,   0, 0, 0, 0,
                               0,   255, 255, 255, 255, 255, 0, 0, 4, 128};
  Notes notes;
  Picture p = read_png(rgba_png(5, 1, rgba), notes);
  // Entry 0 is kept for clear pixels, whatever their RGB, so the clear red adds no colour. Black
  // is 1, (0, 0, 4) is 2 and white is 3. The half-transparent pixel is taken as opaque, with a
  // warning.
  EXPECT_EQ(p.pixels, (std::vector<uint8_t>{3, 0, 1, 3, 2}));
  EXPECT_EQ(p.palette_entries, 4);
  EXPECT_EQ(p.palette[3 * 2 + 2], 1);   // (0, 0, 4)
  EXPECT_EQ(p.palette[3 * 3 + 0], 63);  // white
  ASSERT_EQ(notes.warnings.size(), 1u);
  EXPECT_NE(notes.warnings[0].find("1 partly transparent"), std::string::npos);
}

TEST(Png, MoreThan256ColoursAreRefusedWithTheCount) {
  std::vector<uint8_t> rgba;
  // Green holds the ninth bit of i, which keeps all 300 colours distinct. Many of them would be
  // equal in 6 bits, so the count must be taken on the 8-bit values.
  for (int i = 0; i < 300; i++) rgba.insert(rgba.end(), {uint8_t(i), uint8_t(i >> 8), 0, 255});
  EXPECT_EQ(refusal(rgba_png(300, 1, rgba)),
            "the picture has 300 colours, more than the 256 of a palette");
}

TEST(Png, DamagedAndTruncatedFilesAreRefused) {
  Picture p = blank(320, 200);
  for (size_t i = 0; i < p.pixels.size(); i++) p.pixels[i] = uint8_t(i % 251);
  Bytes good = write_png(p);
  // Four bytes are less than the 8-byte signature, so this is refused as another kind of file and
  // not as a damaged PNG.
  EXPECT_EQ(refusal(Bytes(good.begin(), good.begin() + 4)), "not a PNG file");
  // The last cut removes the 12-byte end chunk and one byte of the checksum before it, so a file
  // with all its pixel data is still refused.
  for (size_t cut : {size_t(20), size_t(60), good.size() / 2, good.size() - 13})
    EXPECT_NE(refusal(Bytes(good.begin(), good.begin() + ptrdiff_t(cut))).find("damaged PNG"),
              std::string::npos)
        << cut;
  Bytes bad = good;
  bad[good.size() / 2] ^= 0x55;  // inside the image data: its checksum fails
  EXPECT_NE(refusal(bad).find("damaged PNG"), std::string::npos);
}

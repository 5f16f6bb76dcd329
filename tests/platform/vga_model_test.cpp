// The VGA model at register level: write path, latches, read modes,
// addressing, mode 13h state, DAC, retrace timing and scan-out.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "formats/formats.h"
#include "platform/default_palette.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace {

using planes = std::array<uint8_t, 4>;

void seq(uint8_t i, uint8_t v) { pc::outport(0x3C4, uint16_t(v << 8 | i)); }
void gc(uint8_t i, uint8_t v) { pc::outport(0x3CE, uint16_t(v << 8 | i)); }
uint8_t read_gc(uint8_t i) {
  pc::outportb(0x3CE, i);
  return pc::inportb(0x3CF);
}

// Puts distinct bytes into the four planes of `address`.
void store(uint16_t address, planes p) {
  for (int i = 0; i < 4; i++) {
    seq(2, uint8_t(1 << i));
    pc::vga_write(address, p[i]);
  }
  seq(2, 0x0F);
}

planes at(uint16_t address) {
  planes p;
  for (int i = 0; i < 4; i++) p[i] = pc::plane_byte(i, address);
  return p;
}

class VgaModel : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::machine_reset();
    pc::vga_set_mode(0x13);
    seq(4, 0x06);  // unchained
  }
};

constexpr planes old_bytes = {0x5A, 0xC3, 0x0F, 0xF0};
constexpr planes latch_bytes = {0x12, 0x34, 0x56, 0x78};

TEST_F(VgaModel, WriteModeZeroCombinesWithTheLatchesLoadedByTheLastRead) {
  struct write_case {
    const char* name;
    uint8_t function, bit_mask, enable_sr, sr, rotate, value;
    planes expect;
  };
  // The latches come from address 200; the destination 100 holds other bytes,
  // so a result that used the destination instead of the latches shows.
  const write_case cases[] = {
      {"replace", 0x00, 0xFF, 0, 0, 0, 0x3C, {0x3C, 0x3C, 0x3C, 0x3C}},
      {"and", 0x08, 0xFF, 0, 0, 0, 0x3C, {0x10, 0x34, 0x14, 0x38}},
      {"or", 0x10, 0xFF, 0, 0, 0, 0x3C, {0x3E, 0x3C, 0x7E, 0x7C}},
      {"xor", 0x18, 0xFF, 0, 0, 0, 0x3C, {0x2E, 0x08, 0x6A, 0x44}},
      {"bit mask keeps latch bits", 0x00, 0x0F, 0, 0, 0, 0xAB, {0x1B, 0x3B, 0x5B, 0x7B}},
      {"set/reset on planes 0 and 2", 0x00, 0xFF, 0x05, 0x01, 0, 0x3C, {0xFF, 0x3C, 0x00, 0x3C}},
      {"rotate right by 1", 0x00, 0xFF, 0, 0, 1, 0x03, {0x81, 0x81, 0x81, 0x81}},
      {"xor after rotate", 0x18 | 4, 0xFF, 0, 0, 0, 0xF0, {0x1D, 0x3B, 0x59, 0x77}},
  };
  for (const write_case& c : cases) {
    SCOPED_TRACE(c.name);
    store(100, old_bytes);
    store(200, latch_bytes);
    gc(3, uint8_t(c.function | c.rotate));
    gc(8, c.bit_mask);
    gc(1, c.enable_sr);
    gc(0, c.sr);
    pc::vga_read(200);
    pc::vga_write(100, c.value);
    EXPECT_EQ(at(100), c.expect);
    gc(3, 0);
    gc(8, 0xFF);
    gc(1, 0);
  }
}

TEST_F(VgaModel, WriteModeOneStoresTheLatchesUnderThePartialMapMask) {
  for (uint8_t mask = 1; mask < 16; mask++) {
    SCOPED_TRACE(int(mask));
    store(300, latch_bytes);
    store(400, old_bytes);
    gc(5, 0x41);
    pc::vga_read(300);
    seq(2, mask);
    pc::vga_write(400, 0x99);  // the value written does not matter
    planes expect;
    for (int p = 0; p < 4; p++) expect[p] = (mask >> p & 1) ? latch_bytes[p] : old_bytes[p];
    EXPECT_EQ(at(400), expect);
    gc(5, 0x40);
    seq(2, 0x0F);
  }
}

TEST_F(VgaModel, WriteModesTwoAndThree) {
  store(100, old_bytes);
  gc(5, 0x42);  // write mode 2: bit p of the value fills plane p
  gc(8, 0xF0);
  pc::vga_read(100);
  pc::vga_write(100, 0x05);
  EXPECT_EQ(at(100), (planes{0xFA, 0x03, 0xFF, 0x00}));

  gc(5, 0x40);
  gc(8, 0xFF);
  store(100, old_bytes);
  gc(5, 0x43);  // write mode 3: set/reset colour under (value AND bit mask)
  gc(8, 0xFF);
  gc(0, 0x09);
  pc::vga_read(100);
  pc::vga_write(100, 0x3C);
  EXPECT_EQ(at(100), (planes{0x7E, 0xC3, 0x03, 0xFC}));
}

TEST_F(VgaModel, ReadMapSelectAndColourCompare) {
  store(500, old_bytes);
  for (uint8_t p = 0; p < 4; p++) {
    gc(4, p);
    EXPECT_EQ(pc::vga_read(500), old_bytes[p]);
  }
  // Read mode 1: bits where planes 0, 1 and 3 match colour 1011b (plane 2
  // ignored): plane0 bit 1, plane1 bit 1, plane3 bit 1.
  gc(5, 0x48);
  gc(2, 0x0B);
  gc(7, 0x0B);
  EXPECT_EQ(pc::vga_read(500), uint8_t(0x5A & 0xC3 & 0xF0));
  gc(5, 0x40);
}

TEST_F(VgaModel, ModeSetLeavesTheBiosRegisterStateAndChainedAddressing) {
  pc::vga_write(1234, 77);
  pc::vga_set_mode(0x13);
  EXPECT_EQ(pc::plane_byte(0, 1234), 0);
  pc::outportb(0x3C4, 2);
  EXPECT_EQ(pc::inportb(0x3C5), 0x0F);
  pc::outportb(0x3C4, 4);
  EXPECT_TRUE(pc::inportb(0x3C5) & 0x08);
  EXPECT_EQ(read_gc(5) & 0x03, 0);
  EXPECT_EQ(read_gc(3), 0);
  EXPECT_EQ(read_gc(8), 0xFF);
  EXPECT_EQ(read_gc(1), 0);
  pc::outportb(0x3D4, 0x14);
  EXPECT_EQ(pc::inportb(0x3D5), 0x40);
  pc::outportb(0x3D4, 0x17);
  EXPECT_EQ(pc::inportb(0x3D5), 0xA3);
  for (int i = 0; i < 256; i++)
    for (int c = 0; c < 3; c++) ASSERT_EQ(pc::dac_entry(i, c), pc::default_palette()[3 * i + c]);

  // Chain-4: the low two address bits choose the plane.
  pc::vga_write(1234, 77);
  EXPECT_EQ(pc::plane_byte(2, 1232), 77);
  EXPECT_EQ(pc::plane_byte(2, 1234), 0);
  EXPECT_EQ(pc::vga_read(1234), 77);
}

TEST_F(VgaModel, PagePixelAddressing) {
  for (int p = 0; p < 4; p++) {
    seq(2, uint8_t(1 << 3));
    pc::vga_write(uint16_t(p * 0x4000 + 80 * 199 + 79), uint8_t(10 + p));
  }
  seq(2, 0x0F);
  for (int p = 0; p < 4; p++) EXPECT_EQ(pc::page_pixel(p, 319, 199), 10 + p);
  EXPECT_EQ(pc::page_pixel(0, 318, 199), 0);
}

TEST_F(VgaModel, DacIndexAutoIncrementsAfterEveryThirdByteAndKeepsSixBits) {
  pc::outportb(0x3C8, 254);
  const uint8_t bytes[] = {0x41, 0x82, 0xFF, 1, 2, 3, 4, 5, 6};
  for (uint8_t b : bytes) pc::outportb(0x3C9, b);
  EXPECT_EQ(pc::dac_entry(254, 0), 0x01);
  EXPECT_EQ(pc::dac_entry(254, 1), 0x02);
  EXPECT_EQ(pc::dac_entry(254, 2), 0x3F);
  EXPECT_EQ(pc::dac_entry(255, 2), 3);
  EXPECT_EQ(pc::dac_entry(0, 0), 4);  // the index wraps to 0
  EXPECT_EQ(pc::inportb(0x3C8), 1);

  // An unfinished triple is not stored.
  pc::outportb(0x3C8, 7);
  pc::outportb(0x3C9, 9);
  pc::outportb(0x3C9, 9);
  pc::outportb(0x3C8, 8);
  EXPECT_NE(pc::dac_entry(7, 0), 9);

  pc::outportb(0x3C7, 254);
  uint8_t got[6];
  for (uint8_t& g : got) g = pc::inportb(0x3C9);
  EXPECT_EQ(std::vector<uint8_t>(got, got + 6), (std::vector<uint8_t>{1, 2, 0x3F, 1, 2, 3}));
  uint8_t r, g, b;
  pc::vga_read_dac(0, &r, &g, &b);
  EXPECT_EQ((std::array<uint8_t, 3>{r, g, b}), (std::array<uint8_t, 3>{4, 5, 6}));
}

TEST_F(VgaModel, VerticalRetraceShortlySeventyTimesASecond) {
  int rises = 0;
  pc::ns_t set_time = 0;
  bool was = pc::inportb(0x3DA) & 8;
  pc::ns_t start = pc::now();
  while (pc::now() - start < 1'000'000'000) {
    bool in = pc::inportb(0x3DA) & 8;
    if (in) set_time += pc::cost::port;
    if (in && !was) rises++;
    was = in;
  }
  EXPECT_EQ(rises, 70);
  EXPECT_GT(set_time, 0u);
  EXPECT_LT(set_time, 100'000'000u);  // a short part of each frame
}

TEST_F(VgaModel, ScanOutFromTheStartAddressThroughPelMaskAndDac) {
  pc::outport(0x3D4, 0x0014);         // byte addressing, as the editor sets it
  pc::outport(0x3D4, 0x4000 | 0x0C);  // start at page 1
  seq(2, 1 << 1);
  pc::vga_write(0x4000 + 80 * 3 + 2, 200);  // pixel (9, 3) of page 1
  seq(2, 0x0F);
  pc::outportb(0x3C8, 200);
  for (uint8_t v : {63, 32, 1}) pc::outportb(0x3C9, v);
  std::vector<uint32_t> rgb(320 * 200);
  EXPECT_TRUE(pc::picture_changed());
  pc::scan_out(rgb.data());
  EXPECT_FALSE(pc::picture_changed());
  EXPECT_EQ(rgb[3 * 320 + 9], 0xFF8204u);
  EXPECT_EQ(rgb[3 * 320 + 8], 0u);  // colour 0 of the default palette: black

  pc::outportb(0x3C6, 0x0F);  // pel mask: 200 shows as 8
  EXPECT_TRUE(pc::picture_changed());
  pc::scan_out(rgb.data());
  const uint8_t* d = pc::default_palette() + 3 * 8;
  uint32_t eight = uint32_t(d[0] * 255 + 31) / 63 << 16 | uint32_t(d[1] * 255 + 31) / 63 << 8 |
                   uint32_t(d[2] * 255 + 31) / 63;
  EXPECT_EQ(rgb[3 * 320 + 9], eight);

  pc::vga_set_mode(0x03);
  pc::scan_out(rgb.data());
  for (uint32_t c : rgb) ASSERT_EQ(c, 0u);
}

// The screen shows a 6-bit DAC value as the format library's colour rule
// makes it 8-bit, so that PNG shots, qzx-convert's files and the icon show
// the colours of the screen (32 is 130, not 129 as v * 255 / 63 makes it).
TEST_F(VgaModel, ScanOutShowsEverySixBitValueByTheFormatsColourRule) {
  pc::outport(0x3D4, 0x0014);  // byte addressing
  for (uint16_t x = 0; x < 64; x++) {
    seq(2, uint8_t(1 << (x & 3)));
    pc::vga_write(x / 4, uint8_t(x));
  }
  seq(2, 0x0F);
  pc::outportb(0x3C8, 0);
  for (int v = 0; v < 64; v++)
    for (int c : {v, 63 - v, v}) pc::outportb(0x3C9, uint8_t(c));
  std::vector<uint32_t> rgb(320 * 200);
  pc::scan_out(rgb.data());
  for (uint8_t v = 0; v < 64; v++) {
    const uint32_t want = uint32_t(formats::to_eight(v)) << 16 |
                          uint32_t(formats::to_eight(uint8_t(63 - v))) << 8 | formats::to_eight(v);
    ASSERT_EQ(rgb[v], want) << "6-bit value " << int(v);
  }
  EXPECT_EQ(rgb[32] >> 16, 130u);
}

}  // namespace

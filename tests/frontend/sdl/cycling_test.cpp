// The window's colour cycling: what it scans out for the window goes through
// the rotated palette of formats::cycled, the machine's DAC stays as the
// program set it, and it wakes the window only at its ranges' steps.
#include "frontend/sdl/cycling.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace {

constexpr int64_t ms = 1'000'000;

uint32_t rgb_of(const formats::Palette& p, int entry) {
  return pc::eight_bit(p[size_t(3 * entry)]) << 16 | pc::eight_bit(p[size_t(3 * entry + 1)]) << 8 |
         pc::eight_bit(p[size_t(3 * entry + 2)]);
}

class Cycling : public ::testing::Test {
 protected:
  // Row 0 shows entries 0 to 255 in turn; entry e of the DAC is (e/4, 63-e/4, e%64).
  void SetUp() override {
    pc::machine_reset();
    pc::vga_set_mode(0x13);
    pc::outport(0x3C4, 0x0604);  // unchained
    pc::outport(0x3D4, 0x0014);  // byte addressing
    for (int x = 0; x < 256; x++) {
      pc::outport(0x3C4, uint16_t((1 << (x & 3)) << 8 | 2));
      pc::vga_write(uint16_t(x / 4), uint8_t(x));
    }
    pc::outport(0x3C4, 0x0F02);
    pc::outportb(0x3C8, 0);
    for (int e = 0; e < 256; e++)
      for (int c : {e / 4, 63 - e / 4, e % 64}) pc::outportb(0x3C9, uint8_t(c));
    pc::read_dac(dac.data());
  }
  formats::Palette dac{};
  std::vector<uint32_t> rgb = std::vector<uint32_t>(320 * 200);
};

TEST_F(Cycling, TheWindowShowsTheRotatedPaletteAndTheDacStaysAsSet) {
  sdl_front::palette_cycling c;
  c.ranges() = {{16, 19, 100, false, true}, {32, 47, 30, true, true}, {64, 79, 50, false, false}};
  const int64_t now = 250 * ms;  // 2 steps of the first range, 8 of the second
  ASSERT_TRUE(c.scan(rgb.data(), now));
  formats::Palette want = formats::cycled(dac, c.ranges(), {2, 8, 5});
  for (int e = 0; e < 256; e++) ASSERT_EQ(rgb[size_t(e)], rgb_of(want, e)) << "entry " << e;
  // Forward, entry 18 shows what entry 16 holds; backwards 32 shows 40; the
  // range that is off and the entries of no range stay.
  EXPECT_EQ(rgb[18], rgb_of(dac, 16));
  EXPECT_EQ(rgb[16], rgb_of(dac, 18));
  EXPECT_EQ(rgb[32], rgb_of(dac, 40));
  EXPECT_EQ(rgb[64], rgb_of(dac, 64));
  EXPECT_EQ(rgb[100], rgb_of(dac, 100));
  formats::Palette after;
  pc::read_dac(after.data());
  EXPECT_EQ(after, dac);
}

TEST_F(Cycling, ScansOnlyWhenARangeStepsOrThePictureChanges) {
  sdl_front::palette_cycling c;
  EXPECT_EQ(c.next_step(0), sdl_front::palette_cycling::never);  // no range: no wake-up
  ASSERT_TRUE(c.scan(rgb.data(), 0));                            // the picture changed
  EXPECT_FALSE(c.scan(rgb.data(), 10 * ms));
  std::vector<uint32_t> plain = rgb;

  c.ranges() = {{16, 19, 100, false, true}, {32, 47, 30, false, true}};
  EXPECT_EQ(c.next_step(250 * ms), 270 * ms);
  EXPECT_EQ(c.next_step(270 * ms), 300 * ms);
  ASSERT_TRUE(c.scan(rgb.data(), 250 * ms));
  EXPECT_FALSE(c.scan(rgb.data(), 269 * ms));  // the same steps
  EXPECT_TRUE(c.scan(rgb.data(), 270 * ms));

  c.ranges()[0].active = c.ranges()[1].active = false;
  EXPECT_EQ(c.next_step(270 * ms), sdl_front::palette_cycling::never);
  ASSERT_TRUE(c.scan(rgb.data(), 280 * ms));  // the plain picture comes back once
  EXPECT_EQ(rgb, plain);
  EXPECT_FALSE(c.scan(rgb.data(), 990 * ms));

  pc::outportb(0x3C8, 5);  // the program's own change still shows
  for (int v : {1, 2, 3}) pc::outportb(0x3C9, uint8_t(v));
  EXPECT_TRUE(c.scan(rgb.data(), 1000 * ms));
}

TEST(CyclingArgument, TheRangesAsQzxConvertTakesThem) {
  sdl_front::palette_cycling c;
  EXPECT_EQ(c.cycle_argument(), "");
  c.ranges() = {{32, 47, 80, false, true}, {1, 9, 100, false, false}, {48, 63, 120, true, true}};
  EXPECT_EQ(c.cycle_argument(), "--cycle 32-47:80,63-48:120");
}

}  // namespace

// Channel 2 of the timer and port 61h drive the speaker.
#include <cmath>

#include "machine_fixture.h"
#include "platform/speaker_log.h"

using namespace machine_test;

namespace {

struct recorder : pc::host_hooks {
  std::vector<pc::speaker_state> changes;
  void speaker(bool on, double hz) override { changes.push_back({on, hz}); }
};

// The machine holds a pointer to the host member, so TearDown detaches it before the fixture is
// destroyed.
struct Speaker : ::testing::Test {
  recorder host;
  void SetUp() override {
    pc::machine_reset();
    pc::set_host(&host);
  }
  void TearDown() override { pc::set_host(nullptr); }
  // B6h selects channel 2 with a square wave and two-byte loading, so the low byte must be written
  // before the high one.
  void divisor(uint16_t d) {
    pc::outportb(0x43, 0xB6);
    pc::outportb(0x42, pc::lo(d));
    pc::outportb(0x42, pc::hi(d));
  }
};

TEST_F(Speaker, SoundsOnlyWithGateAndDataBothSet) {
  divisor(1193);
  for (uint8_t bits : {0x00, 0x01, 0x02}) {
    pc::outportb(0x61, bits);
    EXPECT_FALSE(pc::speaker().on) << int(bits);
  }
  pc::outportb(0x61, 0x03);
  EXPECT_TRUE(pc::speaker().on);
  EXPECT_NEAR(pc::speaker().hz, 1193182.0 / 1193, 1e-9);
  divisor(596);  // a new divisor while it sounds changes the pitch
  EXPECT_NEAR(pc::speaker().hz, 1193182.0 / 596, 1e-9);
  pc::outportb(0x61, 0x00);
  EXPECT_FALSE(pc::speaker().on);
  // The reports are the start, the pitch change and the stop; setting the divisor while silent and
  // the three silent port writes add none.
  ASSERT_EQ(host.changes.size(), 3u);
  EXPECT_TRUE(host.changes[0].on);
  EXPECT_TRUE(host.changes[1].on);
  EXPECT_FALSE(host.changes[2].on);
  EXPECT_EQ(pc::tone_log().size(), 2u);
}

TEST_F(Speaker, PitchChangesOnlyWhenBothDivisorBytesAreIn) {
  divisor(2000);
  pc::outportb(0x61, 0x03);
  pc::outportb(0x43, 0xB6);
  pc::outportb(0x42, 0x10);
  EXPECT_NEAR(pc::speaker().hz, 1193182.0 / 2000, 1e-9);
  // The high byte completes 0110h, which is 272, or about 4387 Hz; until then the old divisor 2000
  // kept sounding.
  pc::outportb(0x42, 0x01);
  EXPECT_NEAR(pc::speaker().hz, 1193182.0 / 0x110, 1e-9);
}

}  // namespace

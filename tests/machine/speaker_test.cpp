// Channel 2 of the timer and port 61h drive the speaker; beep plays one
// short tone and leaves it off.
#include <cmath>

#include "machine_fixture.h"
#include "platform/speaker_log.h"
#include "shell/program.h"
#include "base/tone.h"

using namespace machine_test;

namespace {

struct recorder : pc::host_hooks {
  std::vector<pc::speaker_state> changes;
  void speaker(bool on, double hz) override { changes.push_back({on, hz}); }
};

struct Speaker : ::testing::Test {
  recorder host;
  void SetUp() override {
    pc::machine_reset();
    pc::set_host(&host);
  }
  void TearDown() override { pc::set_host(nullptr); }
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
  pc::outportb(0x42, 0x01);
  EXPECT_NEAR(pc::speaker().hz, 1193182.0 / 0x110, 1e-9);
}

TEST_F(Speaker, BeepPlaysOneToneOfAboutThirtyMillisecondsThenStops) {
  for (int16_t f : {1000, 2000, 3000, 4000}) {
    pc::clear_tone_log();
    pc::outportb(0x61, 0x30);  // other bits of the port are kept
    beep(f);
    EXPECT_FALSE(pc::speaker().on);
    EXPECT_EQ(pc::inportb(0x61), 0x30);
    ASSERT_EQ(pc::tone_log().size(), 1u) << f;
    const pc::tone& t = pc::tone_log()[0];
    EXPECT_NEAR(t.hz, f, f * f / 1193182.0 + 1e-9) << f;  // the divisor is truncated
    // 15,001 loop passes of 2 us of virtual time, plus the port accesses.
    EXPECT_GE(t.length, 15001 * pc::cost::loop);
    EXPECT_LT(t.length, 15001 * pc::cost::loop + 10 * pc::cost::port);
  }
}

}  // namespace

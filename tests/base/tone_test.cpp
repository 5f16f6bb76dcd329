// beep plays one short tone on the speaker and leaves it off.
#include "base/tone.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/speaker_log.h"

namespace {

TEST(Tone, BeepPlaysOneToneOfAboutThirtyMillisecondsThenStops) {
  pc::machine_reset();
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

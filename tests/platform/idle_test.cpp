// Polling rounds that change nothing: the clock jumps over them to the next
// due event, landing exactly where running every round would have, and in
// real time the host is asked to sleep only until an event the program
// waits for.
#include <gtest/gtest.h>

#include <vector>

#include "machine_fixture.h"
#include "platform/machine.h"

namespace {

using machine_test::ms;

pc::polled_word flag;

struct round_count {
  long rounds = 0;
  pc::ns_t ended = 0;
};

// Polls `flag` until an event sets it; one extra flag read in the round
// makes it longer than a single poll.
round_count poll_until_set() {
  round_count c;
  while (!flag) {
    c.rounds++;
  }
  c.ended = pc::now();
  return c;
}

TEST(IdleRounds, JumpToTheEventExactly) {
  // Run one by one, the rounds are single 500 ns polls from `start`: the
  // event at `at` comes in the first poll that reaches it, and setting the
  // flag costs one memory access. All before the first BIOS tick.
  for (pc::ns_t at :
       {pc::ns_t(3 * ms), pc::ns_t(3 * ms + 1), pc::ns_t(3 * ms + 499), pc::ns_t(20 * ms + 250)}) {
    pc::machine_reset();
    flag.v = 0;
    pc::ns_t start = pc::now();
    pc::schedule(at, [] { flag = 1; });
    round_count c = poll_until_set();
    pc::ns_t polls = (at - start + pc::cost::key_poll - 1) / pc::cost::key_poll;
    EXPECT_EQ(c.ended, start + polls * pc::cost::key_poll + pc::cost::mem) << at;
    EXPECT_LT(c.rounds, 100) << "rounds were run one by one";
  }
}

struct recording_host : pc::host_hooks {
  std::vector<pc::ns_t> untils;
  pc::ns_t halt(pc::ns_t, pc::ns_t until) override {
    untils.push_back(until);
    return until;
  }
};

TEST(IdleRounds, RealTimeHostSleepsUntilTheProgramsOwnEvent) {
  pc::machine_config cfg;
  cfg.mode = pc::pacing::real_time;
  pc::machine_reset(cfg);
  recording_host host;
  pc::set_host(&host);
  flag.v = 0;
  pc::ns_t at = pc::now() + 500 * ms;  // nine BIOS ticks away
  pc::schedule(at, [] { flag = 1; });
  poll_until_set();
  pc::set_host(nullptr);
  ASSERT_FALSE(host.untils.empty());
  // The ticks do not wake the host: the program does not read the tick count.
  EXPECT_EQ(host.untils.front(), at);
  EXPECT_EQ(machine_test::ticks(), 9u);
}

// A counted delay the host sleeps through is paced once at its end, not once
// for every pace interval slept over.
TEST(IdleRounds, ADelayTheHostSleptThroughIsPacedOnce) {
  struct pacing_host : recording_host {
    int paces = 0;
    void pace(pc::ns_t) override { paces++; }
  };
  pc::machine_config cfg;
  cfg.mode = pc::pacing::real_time;
  pc::machine_reset(cfg);
  pacing_host host;
  pc::set_host(&host);
  pc::ns_t start = pc::now();
  pc::delay_loop(20001);  // about 40 ms, no BIOS tick on the way
  pc::ns_t end = pc::now();
  pc::set_host(nullptr);
  ASSERT_GT(end - start, 30 * ms);
  EXPECT_EQ(host.untils.size(), 1u);
  EXPECT_EQ(host.paces, 1);
}

TEST(IdleRounds, ARoundThatWritesIsNotSkipped) {
  pc::machine_reset();
  flag.v = 0;
  pc::schedule(pc::now() + 2 * ms, [] { flag = 1; });
  long rounds = 0;
  while (!flag) {
    rounds++;
    pc::pokeb(0x50, 0, uint8_t(rounds));  // a change every round
  }
  // Every round ran: 2 ms at 600 ns a round.
  EXPECT_GE(rounds, 3000);
}

}  // namespace

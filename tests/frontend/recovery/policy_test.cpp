// When a front end asks for a recovery copy, in virtual time: a clock the
// test moves, and the front end's waits and keys as a timed list.
#include "frontend/recovery/policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ms = std::chrono::milliseconds;

// A front end that waits every 50 ms: a wait with no key in it ends quiet.
// Returns the virtual times (ms) of the requests; each requested copy comes
// 10 ms after its request, `same` when no key came since the copy before.
std::vector<long> requests(const std::vector<long>& keys, long until_ms) {
  long now = 0;
  recovery::copy_policy p([&] { return std::chrono::nanoseconds(ms(now)); });
  std::vector<long> asked;
  long pending = -1, last_key = -1, copied_after = -2;
  size_t next = 0;
  for (now = 0; now <= until_ms; now += 10) {
    bool key = next < keys.size() && keys[next] == now;
    if (key) {
      p.key_seen();
      last_key = now;
      next++;
    }
    if (pending >= 0 && now >= pending + 10) {
      p.copy_came(copied_after == last_key);
      copied_after = last_key;
      pending = -1;
    }
    if (now % 50 != 0) continue;
    bool quiet = last_key < now - 50;
    if (p.should_ask(false) || (quiet && p.should_ask(true))) {
      asked.push_back(now);
      pending = now;
    }
  }
  return asked;
}

std::vector<long> every(long from, long to, long step) {
  std::vector<long> out;
  for (long t = from; t <= to; t += step) out.push_back(t);
  return out;
}

TEST(CopyPolicy, NothingIsAskedWithoutKeys) { EXPECT_TRUE(requests({}, 60'000).empty()); }

TEST(CopyPolicy, AKeyIsCopiedAtTheNextQuietMomentAndThenSettles) {
  // The first request at once, then the copy that came out the same as the
  // one before, and nothing more until the next key.
  EXPECT_EQ(requests({100}, 20'000), (std::vector<long>{100, 1100}));
  // A second key within the second after a request waits for that second.
  EXPECT_EQ(requests({100, 400}, 20'000), (std::vector<long>{100, 1100, 2100}));
  EXPECT_EQ(requests({100, 5000}, 20'000), (std::vector<long>{100, 1100, 5000, 6000}));
}

TEST(CopyPolicy, KeysThatKeepComingAreCopiedEveryThreeSeconds) {
  // A key every 20 ms for 10 s: no wait ends quiet.
  std::vector<long> asked = requests(every(0, 10'000, 20), 20'000);
  ASSERT_GE(asked.size(), 5u);
  EXPECT_EQ(std::vector<long>(asked.begin(), asked.begin() + 4),
            (std::vector<long>{0, 3000, 6000, 9000}));
  // After the last key, one copy a second later and the one that settles.
  EXPECT_EQ(std::vector<long>(asked.begin() + 4, asked.end()), (std::vector<long>{10'100, 11'100}));
}

TEST(CopyPolicy, OneRequestAtATime) {
  long now = 0;
  recovery::copy_policy p([&] { return std::chrono::nanoseconds(ms(now)); });
  p.key_seen();
  EXPECT_TRUE(p.should_ask(true));
  now = 60'000;
  p.key_seen();
  EXPECT_FALSE(p.should_ask(true));  // the copy has not come
  p.copy_dropped();
  EXPECT_TRUE(p.should_ask(true));
  p.copy_came(true);
  now = 120'000;
  EXPECT_FALSE(p.should_ask(true));  // settled
}

}  // namespace

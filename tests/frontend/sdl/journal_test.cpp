// The recovery journal read back: the key events of its whole lines, and
// for a cut or damaged one, what was left out.
#include "frontend/sdl/journal.h"

#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"

namespace {

struct journal_case {
  const char* what;
  std::string tail;  // after the heading
  size_t keys;
  const char* cut;  // "" for a whole journal
};

TEST(Journal, WholeLinesAreReplayedAndTheRestIsSaid) {
  harness::temp_dir dir;
  auto state = std::make_unique<session_state>();
  state->dac[5] = 7;
  const uint64_t digest = sdl_front::state_digest(*state);
  std::string path = dir.path + "/a.journal";
  {
    sdl_front::journal_file j;
    ASSERT_TRUE(j.open(path, digest));
    ASSERT_TRUE(j.line(5'000'000'000, "press Space"));
    ASSERT_TRUE(j.line(5'100'000'000, "release Space"));
  }
  const std::string head = harness::read_file(path);
  const journal_case cases[] = {
      {"whole", "", 2, ""},
      {"cut inside its last line", "at 5200.000000 press Ri", 2, "its last line was cut off"},
      {"a damaged line", "at 5200.000000 prss Right\nat 5300.000000 release Right\n", 2,
       "line 5 is damaged"},
      {"a time going back", "at 5000.000000 press Right\n", 2, "line 5 is damaged"},
      {"an empty line", "\nat 5300.000000 press Right\n", 2, "line 5 is damaged"},
      {"more keys", "at 5200.000000 press Right\nat 5300.000000 release Right\n", 4, ""},
  };
  for (const journal_case& c : cases) {
    harness::write_file(path, head + c.tail);
    sdl_front::journal_keys got;
    ASSERT_TRUE(sdl_front::read_journal(path, digest, &got)) << c.what;
    EXPECT_EQ(got.keys.size(), c.keys) << c.what;
    EXPECT_NE(got.cut.find(c.cut), std::string::npos) << c.what << ": " << got.cut;
    EXPECT_EQ(got.cut.empty(), std::string(c.cut).empty()) << c.what;
    EXPECT_EQ(got.keys[0].at, 5'000'000'000) << c.what;
    EXPECT_EQ(got.keys[0].what, replay::action::press) << c.what;
  }
  // Another copy's journal (or none) is not read.
  sdl_front::journal_keys got;
  EXPECT_FALSE(sdl_front::read_journal(path, digest + 1, &got));
  EXPECT_FALSE(sdl_front::read_journal(dir.path + "/none.journal", digest, &got));
}

}  // namespace

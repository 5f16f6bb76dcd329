// Undo and redo on the real editor in virtual time: a run with undo and
// redo lines ends in exactly the state of a run of the same keys without the
// steps they took back (pages, palette and settings).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/rest.h"
#include "shell/session.h"
#include "support/harness.h"

namespace {

const std::string past_title = "wait 3000\n";

// The state at the end of a run of `script` (which must not end the editor),
// in the test's directory.
std::unique_ptr<session_state> end_state(const std::string& script) {
  EXPECT_EQ(harness::run(script), 124) << script;
  auto s = std::make_unique<session_state>();
  session_copy_now(s.get(), rest_main);
  return s;
}

::testing::AssertionResult same_state(const session_state& a, const session_state& b) {
  if (std::memcmp(a.display, b.display, sizeof a.display) != 0)
    return ::testing::AssertionFailure() << "the display memory differs";
  if (std::memcmp(a.dac, b.dac, sizeof a.dac) != 0)
    return ::testing::AssertionFailure() << "the DAC differs";
  if (std::memcmp(&a.settings, &b.settings, sizeof a.settings) != 0)
    for (size_t i = 0; i < sizeof a.settings; i++)
      if (reinterpret_cast<const uint8_t*>(&a.settings)[i] !=
          reinterpret_cast<const uint8_t*>(&b.settings)[i])
        return ::testing::AssertionFailure() << "the settings differ from byte " << i;
  return ::testing::AssertionSuccess();
}

std::string tap(const std::string& key) { return "tap " + key + "\nwait 100\n"; }

// Runs with undo and redo against the keys they leave, written by hand.
TEST(EditorUndo, TakesBackStepsOfTheMainScreenTheSheetEditorAndDialogs) {
  harness::temp_dir dir;
  struct example {
    const char* what;
    std::string with_undo, without;
  };
  const std::string undo = "undo\nwait 100\n", redo = "redo\nwait 100\n";
  const example cases[] = {
      {"cursor and plot", tap("Right") + tap("Tab") + tap("Down") + tap("Space") + undo + undo,
       tap("Right") + tap("Tab")},
      {"redo", tap("Right") + tap("B") + undo + undo + redo, tap("Right")},
      {"a new step drops the redo", tap("Right") + tap("B") + undo + tap("Down") + redo + redo,
       tap("Right") + tap("Down")},
      {"nothing to undo", undo + undo + tap("Right") + redo, tap("Right")},
      {"a dialog accepted with Enter",
       tap("Right") + tap("K") + tap("Right") + tap("Right") + tap("Enter") + undo, tap("Right")},
      {"a palette change", tap("R") + tap("Right") + tap("Right") + tap("Enter") + undo, ""},
      {"the sheet editor's visit",
       tap("Right") + tap("P") + tap("Right") + tap("Space") + tap("Down") + tap("T") + tap("Esc") +
           undo,
       tap("Right")},
      {"steps in the sheet editor",
       tap("P") + tap("Right") + tap("Space") + tap("Down") + tap("Right") + undo + undo +
           tap("Esc"),
       tap("P") + tap("Right") + tap("Space") + tap("Esc")},
      {"not past the sheet editor's entry",
       tap("Right") + tap("P") + tap("Space") + undo + undo + undo + tap("Esc"),
       tap("Right") + tap("P") + tap("Esc")},
  };
  for (const example& e : cases) {
    SCOPED_TRACE(e.what);
    auto with = end_state("version 3\n" + past_title + e.with_undo + "wait 500\n");
    auto without = end_state(past_title + e.without + "wait 500\n");
    EXPECT_TRUE(same_state(*with, *without));
  }
}

// Seeded random sessions: every key here changes the state, so the steps
// left are the model's list of keys in effect.
TEST(EditorUndo, RandomSessionsEqualTheirKeysWithoutTheUndoneSteps) {
  harness::temp_dir dir;
  const char* keys[] = {"Up", "Down", "Left", "Right", "B"};
  for (unsigned seed = 1; seed <= 4; seed++) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::string with, kept_text;
    std::vector<std::string> kept, undone;
    for (int i = 0; i < 40; i++) {
      unsigned r = rng() % 10;
      if (r < 6 || kept.empty()) {
        std::string k = keys[rng() % 5];
        with += tap(k);
        kept.push_back(k);
        undone.clear();
      } else {
        // Undo or redo at a random depth, one after another or all at once.
        bool redo = r >= 8;
        size_t depth = 1 + rng() % 4;
        for (size_t d = 0; d < depth; d++) {
          std::vector<std::string>& from = redo ? undone : kept;
          std::vector<std::string>& to = redo ? kept : undone;
          with += redo ? "redo\n" : "undo\n";
          if (rng() % 2) with += "wait 30\n";
          if (!from.empty()) {
            to.push_back(from.back());
            from.pop_back();
          }
        }
        with += "wait 100\n";
      }
    }
    for (const std::string& k : kept) kept_text += tap(k);
    auto a = end_state("version 3\n" + past_title + with + "wait 500\n");
    auto b = end_state(past_title + kept_text + "wait 500\n");
    EXPECT_TRUE(same_state(*a, *b));
  }
}

TEST(EditorUndo, AThousandUndosOfALongSessionGiveTheFirstState) {
  harness::temp_dir dir;
  std::string session, undos;
  for (int i = 0; i < 1000; i++)
    session += "tap " + std::string(i % 3 ? "Right" : "Down") + " 30\n";
  for (int i = 0; i < 1000; i++) undos += "undo\n";
  auto first = end_state(past_title + "wait 500\n");
  auto back = end_state("version 3\n" + past_title + session + "wait 100\n" + undos + "wait 500\n");
  EXPECT_TRUE(same_state(*first, *back));
}

// The time-lapse's frames show the steps taken back, even long after the
// last key.
TEST(EditorUndo, TheFramesShowTheUndoneSteps) {
  harness::temp_dir dir;
  replay::options opt;
  opt.frames.shots_dir = "shots";
  opt.frames.shots_every_ms = 100;
  EXPECT_EQ(harness::run("version 3\n" + past_title + tap("Right") + tap("Down") +
                             "wait 3000\nundo\nwait 3000\nundo\nwait 500\n",
                         opt),
            124);
  std::vector<std::string> frames;
  for (const auto& f : std::filesystem::directory_iterator("shots"))
    frames.push_back(f.path().string());
  std::sort(frames.begin(), frames.end());
  ASSERT_EQ(frames.size(), 5u);  // the start, two moves, two undos
  EXPECT_EQ(harness::read_file(frames[3]), harness::read_file(frames[1]));
  EXPECT_EQ(harness::read_file(frames[4]), harness::read_file(frames[0]));
}

TEST(EditorUndo, TheScriptLanguageNeedsVersionThree) {
  harness::temp_dir dir;
  EXPECT_EQ(harness::run(past_title + "undo\n"), 2);
  EXPECT_EQ(harness::run("version 2\n" + past_title + "redo\n"), 2);
  EXPECT_EQ(harness::run("version 3\n" + past_title + "undo now\n"), 2);
  EXPECT_EQ(harness::run("version 4\n"), 2);
}

}  // namespace

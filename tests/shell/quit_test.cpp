// The quit question, called directly and reached by Alt+X in whole runs.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/dialogs.h"
#include "support/screen_fixture.h"

using namespace screen;

namespace {

// Puts the quit question through scripted keys, first by calling confirm_quit directly, then by
// whole editor runs. The fixture boots a fresh machine and sets the unsaved flag for the direct
// calls; the whole runs go without it and get their unsaved work from a plot. Answers are read
// from the return value or the exit status, and snapshots of page 0 show whether the screen came
// back as it was.
struct Quit : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(harness::boot());
    unsaved = 1;
  }
};

// Which button is drawn raised at this moment: 0 none, 1 "no", 2 "yes", 3 both.
int raised_buttons() {
  // Three corners tell raised from sunken: raised has 27 top-left, 20 top-right and 22
  // bottom-left, where expect_sunken wants 22, 27 and 26.
  bool no = px(110, 91) == 27 && px(156, 91) == 20 && px(110, 105) == 22;
  bool yes = px(162, 91) == 27 && px(208, 91) == 20 && px(162, 105) == 22;
  return (no ? 1 : 0) | (yes ? 2 : 0);
}

TEST_F(Quit, AnswersAndTheButtonsOnTheWay) {
  struct tc {
    const char* keys;
    uint16_t want;
    int selected;  // the raised button just before Enter
  } cases[] = {
      {"", 1, 1},
      {"tap Right\n", 0, 2},
      {"tap Right\ntap Right\n", 0, 2},
      {"tap Right\ntap Left\n", 1, 1},
      {"tap Left\n", 1, 1},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(c.keys);
    page_image before = snapshot(0);
    // No result of raised_buttons, so a callback that did not run shows up as a mismatch.
    int seen = -1;
    bool question = false;
    pc::ns_t t = harness::keys(std::string("wait 100\n") + c.keys + "wait 100\n");
    // Fires 100 ms before Enter goes down: both scripts start now, and 100 + keys + 100 ends where
    // 200 + keys does. It writes to locals by reference, so it has to run before this iteration
    // ends.
    pc::schedule(t, [&] {
      seen = raised_buttons();
      question = shows_text("file not saved! are you sure ?", 52, 78, 24) &&
                 outline_is(39, 69, 281, 111, 0) && shows_text("no", 126, 95, 24) &&
                 shows_text("yes", 174, 95, 24);
    });
    // Neither answer, so the comparison proves that the call stored one.
    uint16_t answer = 9;
    with_keys(std::string("wait 200\n") + c.keys + "wait 100\ntap Enter\n",
              [&] { answer = confirm_quit(); });
    EXPECT_EQ(answer, c.want);
    EXPECT_EQ(seen, c.selected);
    EXPECT_TRUE(question);
    EXPECT_TRUE(harness::same_page(snapshot(0), before));
    EXPECT_EQ(draw_page, screen_page);
  }
}

TEST_F(Quit, SoundsATone) {
  capture cap;
  pc::set_host(&cap);
  with_keys("wait 100\ntap Enter\n", [] { confirm_quit(); });
  // Detached before cap goes out of scope.
  pc::set_host(nullptr);
  ASSERT_FALSE(cap.tones.empty());
  bool sounded = false;
  // A PC speaker's pitch is a clock of about 1.193 MHz over a whole divisor, so 3000 Hz is only
  // approached: 397 gives about 3005.5.
  for (const pc::speaker_state& s : cap.tones) sounded |= s.on && std::abs(s.hz - 3000) < 10;
  EXPECT_TRUE(sounded);
  EXPECT_FALSE(pc::speaker().on);
}

TEST_F(Quit, WithoutMemoryForItsBlockItQuitsAtOnce) {
  harness::exhaust_memory();
  page_image before = snapshot(0);
  // No keys are scheduled here, so the answer has to come without waiting for one.
  EXPECT_EQ(confirm_quit(), 0);
  EXPECT_TRUE(harness::same_page(snapshot(0), before));
}

// Whole runs: a plot makes the work unsaved, then Alt+X asks.
const char* const plot_then_alt_x =
    "wait 3000\ntap Space\npress Alt\npress X\nwait 100\nrelease X\nrelease Alt\nwait 200\n";

TEST(QuitRun, NoGoesBackToEditingWithTheMarksRedrawn) {
  // The same plot without the question gives the page to compare with; 124 means the script ended
  // while the editor was still running.
  ASSERT_EQ(harness::run("wait 3000\ntap Space\nwait 700\n"), 124);
  page_image editing = snapshot(0);
  ASSERT_EQ(harness::run(std::string(plot_then_alt_x) + "tap Enter\nwait 200\n"), 124);
  EXPECT_TRUE(harness::same_page(snapshot(0), editing));
  // The frame around the square of cell pixel (0, 0), which set_cell fills from (9, 32) to (12,
  // 35).
  EXPECT_TRUE(outline_is(8, 31, 13, 36, 15));
  EXPECT_TRUE(outline_is(184, 66, 192, 74, 15));
}

TEST(QuitRun, RightThenEnterQuits) {
  EXPECT_EQ(harness::run(std::string(plot_then_alt_x) + "tap Right\ntap Enter\nwait 500\n"), 0);
}

}  // namespace

// The timing a person sees in the sheet editor, in virtual time: the blink
// period of the stamp, the stamps a held Space makes a second and the frame
// time of font animation. The front ends may shorten the real length of the
// busy-waits; what the program does in virtual time must stay as it is.
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

constexpr double tick_ms = 65536.0 * 1000 / 1193182;  // the BIOS timer tick

// The virtual times (ms) at which `probe` gives a value other than the one
// before, sampled every millisecond for `ms` after the keys start.
template <typename F>
std::shared_ptr<std::vector<double>> change_times(uint32_t ms, F probe) {
  auto times = std::make_shared<std::vector<double>>();
  auto last = std::make_shared<int>(-1);
  for (uint32_t k = 0; k < ms; k++)
    at_ms(k, [=] {
      const int v = probe();
      if (*last >= 0 && v != *last) times->push_back(double(pc::now()) / 1e6);
      *last = v;
    });
  return times;
}

// Every interval between the changes lies in [lo, hi] ms; there are at
// least `least` of them.
void expect_intervals(const std::vector<double>& t, size_t least, double lo, double hi) {
  ASSERT_GT(t.size(), least);
  for (size_t i = 1; i < t.size(); i++) {
    EXPECT_GE(t[i] - t[i - 1], lo) << "interval " << i;
    EXPECT_LE(t[i] - t[i - 1], hi) << "interval " << i;
  }
}

// A setting of ticks, sampled for `ms`: at least `least` intervals, each
// in [lo, hi] ms.
struct timing_case {
  int16_t ticks;
  uint32_t ms;
  size_t least;
  double lo, hi;
};

using SheetTiming = SheetMarksTest;

// The stamp image toggles once the tick byte reaches blink_ticks, at the
// next pass: between blink_ticks - 1 and blink_ticks ticks after the toggle
// before, plus at most one pass (the 40 ms pass delay and its work); with 0,
// on every pass.
TEST_F(SheetTiming, TheBlinkKeepsItsPeriod) {
  const timing_case cases[] = {
      {10, 6000, 9, 9 * tick_ms, 10 * tick_ms + 42},
      {0, 1000, 20, 40.0, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("blink_ticks " + std::to_string(c.ticks));
    blink_ticks = c.ticks;
    sheet_x = 40;
    sheet_y = 20;
    // A pixel inside the stamp, where its image is not 0.
    auto t = change_times(c.ms, [] { return int(pc::page_pixel(sheet_page, 41, 21)); });
    run_sheet("wait " + std::to_string(c.ms) + "\ntap Esc\n");
    expect_intervals(*t, c.least, c.lo, c.hi);
  }
}

// Held without Left Shift, Space stamps on every pass: one stamp per pass
// delay and its work, some 24 a second. Each stamp sets `unsaved`, which the
// probe clears again.
TEST_F(SheetTiming, AHeldSpaceStampsOncePerPass) {
  auto stamps = std::make_shared<std::vector<double>>();
  for (uint32_t k = 0; k < 3000; k++)
    at_ms(k, [=] {
      if (unsaved) stamps->push_back(double(pc::now()) / 1e6);
      unsaved = 0;
    });
  run_sheet("wait 100\npress Space\nwait 2800\nrelease Space\nwait 100\ntap Esc\n");
  expect_intervals(*stamps, 60, 40.0, 42);
  EXPECT_LE(stamps->size(), 70u);  // 2.8 s at 40 ms and more
}

// Font animation shows the next frame once the tick byte reaches anim_ticks
// (with 0 on every pass, whose delay is 20 ms).
TEST_F(SheetTiming, AnimationKeepsItsFrameTime) {
  const timing_case cases[] = {
      {10, 6000, 9, 9 * tick_ms, 10 * tick_ms + 22},
      {0, 1000, 40, 20.0, 22},
  };
  m(0, 0);
  m(96, 80);
  for (const auto& c : cases) {
    SCOPED_TRACE("anim_ticks " + std::to_string(c.ticks));
    anim_ticks = c.ticks;
    // The top-left pixel of the frame on show at (152, 92): the two marks'
    // differ.
    ASSERT_NE(picture(0, 0), picture(96, 80));
    auto t = change_times(c.ms, [] { return int(pc::page_pixel(sheet_page, 152, 92)); });
    pc::ns_t end = harness::run_with_keys("wait " + std::to_string(c.ms) + "\ntap Esc\n",
                                          font_animation, "font animation", keys_start_ms);
    if (pc::now() < end) pc::run_until(end + 100'000'000);
    // The first change is the panel's opening frame.
    expect_intervals(std::vector<double>(t->begin() + 1, t->end()), c.least, c.lo, c.hi);
  }
}

}  // namespace

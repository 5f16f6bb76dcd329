// Font animation: frames in slot order from the scratch page's copy, the
// frame number, the speed slider, and the sheet put back on Esc.
#include "platform/dos.h"
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

// With 16x16 cells the frame is shown at (152, 92).
constexpr int fa = 152, fb = 92;

struct SheetAnimation : SheetMarksTest {
  // Runs font_animation with keys; fails instead of hanging. Returns the Esc
  // and Enter flags as they were when it returned.
  uint16_t animate(const std::string& lines) {
    pc::ns_t end = harness::run_with_keys(lines, font_animation, "font animation");
    const uint16_t flags = uint16_t(key_down[sc_esc].v | key_down[sc_enter].v);
    if (pc::now() < end) pc::run_until(end + 100'000'000);
    return flags;
  }
};

// Which mark's rectangle the display frame shows: its index in `places`,
// -1 for all black, -2 for anything else.
int frame_shown(const std::vector<std::pair<int, int>>& places) {
  for (size_t k = 0; k < places.size(); k++) {
    bool same = true;
    for (int y = 0; y < 16 && same; y++)
      for (int x = 0; x < 16 && same; x++)
        same =
            pc::page_pixel(1, fa + x, fb + y) == picture(places[k].first + x, places[k].second + y);
    if (same) return int(k);
  }
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++)
      if (pc::page_pixel(1, fa + x, fb + y) != 0) return -2;
  return -1;
}

// Whether the three digits of `value` stand at (104, 95) over face 24;
// a negative value asks for the bare face.
bool number_shown(int value) {
  int digits[3] = {value / 100, value / 10 % 10, value % 10};
  for (int i = 0; i < 3; i++)
    for (int dy = 0; dy < 7; dy++)
      for (int dx = 0; dx < 8; dx++) {
        int g = value < 0 ? 0 : pc::page_pixel(3, 208 + 8 * digits[i] + dx, dy);
        int want = g == transparent_color ? 24 : g;
        if (pc::page_pixel(1, 104 + 8 * i + dx, 95 + dy) != want) return false;
      }
  return true;
}

// Samples the display every 20 ms while no frame is being drawn (the tick
// byte is below anim_ticks then) and records the frame after each step, a
// step being seen as the tick byte going back.
struct frame_log {
  std::vector<int> steps;
  std::vector<int> numbers_wrong;
};
void sample_frames(std::shared_ptr<frame_log> log, std::vector<std::pair<int, int>> places,
                   std::vector<int> slots, uint32_t samples) {
  auto last_tick = std::make_shared<int>(-1);
  for (uint32_t k = 0; k < samples; k++) {
    pc::schedule(pc::now() + pc::ns_t(k) * 20'000'000, [=] {
      const int tick = pc::peekb(0x40, 0x6C);
      if (tick >= anim_ticks) return;
      if (*last_tick < 0 || tick < *last_tick) {
        const int f = frame_shown(places);
        log->steps.push_back(f < 0 ? f : slots[size_t(f)]);
        if (f >= 0 && !number_shown(slots[size_t(f)]))
          log->numbers_wrong.push_back(slots[size_t(f)]);
      }
      *last_tick = tick;
    });
  }
}

TEST_F(SheetAnimation, FramesFollowSlotOrderFromTheCopy) {
  // Slot 1 lies under the panel: the frame shows the picture from the copy.
  const std::vector<std::pair<int, int>> places = {{0, 0}, {96, 80}, {200, 150}};
  for (const auto& p : places) m(int16_t(p.first), int16_t(p.second));
  auto log = std::make_shared<frame_log>();
  sample_frames(log, places, {0, 1, 2}, 200);
  animate("wait 4000\ntap Esc\n");
  ASSERT_GE(log->steps.size(), 6u);
  EXPECT_EQ(std::vector<int>(log->steps.begin(), log->steps.begin() + 6),
            (std::vector<int>{0, 1, 2, 0, 1, 2}));
  EXPECT_TRUE(log->numbers_wrong.empty());
}

TEST_F(SheetAnimation, TheWrapToAnEmptySlotZeroHoldsTheLastFrame) {
  for (int16_t i = 0; i < 6; i++) m(int16_t(32 * i), 48);
  for (int16_t i : {0, 1, 2, 4}) m(int16_t(32 * i), 48);
  auto log = std::make_shared<frame_log>();
  sample_frames(log, {{96, 48}, {160, 48}}, {3, 5}, 250);
  animate("wait 5000\ntap Esc\n");
  ASSERT_GE(log->steps.size(), 6u);
  EXPECT_EQ(std::vector<int>(log->steps.begin(), log->steps.begin() + 6),
            (std::vector<int>{3, 5, 5, 3, 5, 5}));
  EXPECT_TRUE(log->numbers_wrong.empty());
}

TEST_F(SheetAnimation, AnEmptyListLeavesTheFrameBlack) {
  bool black = false, no_number = false;
  pc::schedule(pc::now() + 1'500'000'000, [&] {
    black = frame_shown({}) == -1;
    no_number = number_shown(-1);
  });
  animate("wait 2000\ntap Esc\n");
  EXPECT_TRUE(black);
  EXPECT_TRUE(no_number);
}

TEST_F(SheetAnimation, EscPutsTheSheetBackWithItsMarks) {
  m(0, 0);
  m(96, 80);
  page_image want = painted_picture();
  xor_mark(want, 0, 0, 0);
  xor_mark(want, 1, 96, 80);
  ASSERT_TRUE(harness::same_page(snapshot(sheet_page), want));
  // Esc and Enter are consumed while still held.
  EXPECT_EQ(animate("wait 700\npress Enter\ntap Esc 300\nrelease Enter\n"), 0);
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), want));
  EXPECT_TRUE(harness::same_page(snapshot(scratch_page), painted_picture()));
  EXPECT_EQ(draw_page, sheet_page);
  EXPECT_EQ(mark_count, 2);
}

TEST_F(SheetAnimation, TheSpeedStaysBetweenOpeningsAndWithinItsRange) {
  struct {
    int16_t start;
    const char* keys;
    int16_t want;
  } cases[] = {
      {10, "tap Right\ntap Right\ntap Right\n", 13},
      {0, "tap Left\n", 0},
      {30, "tap Right\n", 30},
      {1, "tap Left\ntap Left\ntap Right\n", 1},
  };
  for (const auto& c : cases) {
    anim_ticks = c.start;
    animate(std::string("wait 100\n") + c.keys + "tap Esc\n");
    EXPECT_EQ(anim_ticks, c.want) << c.keys;
    // The next opening draws the knob there: its light left edge, and the
    // track's black just left of it.
    bool knob = false;
    pc::schedule(pc::now() + 200'000'000, [&] {
      knob = pc::page_pixel(1, 143 + c.want, 128) == 26 &&
             (c.want == 0 || pc::page_pixel(1, 142 + c.want, 128) == 0);
    });
    animate("wait 300\ntap Esc\n");
    EXPECT_TRUE(knob) << c.keys;
  }
}

// Left redraws the slider at once, the old knob's place cleared; with Left
// Shift held the flag stays set and the speed changes on every pass.
TEST_F(SheetAnimation, TheKnobMovesLiveAndLeftShiftRepeats) {
  anim_ticks = 30;
  int knob[3] = {};
  int16_t held_flag = -1, after_held = -1;
  // The tap of Left is over at 220 ms; Left is held with Left Shift from 220
  // to 420 ms.
  const pc::ns_t start = pc::now();
  pc::schedule(start + 210'000'000, [&] {
    knob[0] = pc::page_pixel(1, 171, 128);  // track
    knob[1] = pc::page_pixel(1, 172, 128);  // the knob's light left edge at 29
    knob[2] = pc::page_pixel(1, 177, 128);  // where the knob at 30 ended
  });
  pc::schedule(start + 380'000'000,
               [&] { held_flag = key_down[sc_left], after_held = anim_ticks; });
  animate(
      "wait 100\ntap Left\npress LShift\npress Left\nwait 200\nrelease Left\nrelease "
      "LShift\ntap Esc\n");
  EXPECT_EQ(knob[0], 0);
  EXPECT_EQ(knob[1], 26);
  EXPECT_EQ(knob[2], 0);
  EXPECT_EQ(held_flag, 1);
  EXPECT_LT(after_held, 28);
}

// The tick byte goes back as soon as it has reached anim_ticks, so between
// passes it is never seen above it.
TEST_F(SheetAnimation, TheTickByteGoesBackWhenItReachesTheSpeed) {
  anim_ticks = 3;
  auto highest = std::make_shared<int>(-1);
  for (int k = 0; k < 400; k++)
    pc::schedule(pc::now() + pc::ns_t(100 + 5 * k) * 1'000'000,
                 [=] { *highest = std::max(*highest, int(pc::peekb(0x40, 0x6C))); });
  animate("wait 2200\ntap Esc\n");
  EXPECT_EQ(*highest, 3);
}

TEST_F(SheetAnimation, WithoutMemoryForThePanelNothingOpens) {
  m(40, 40);
  const page_image before = snapshot(sheet_page);
  harness::exhaust_memory();
  animate("");
  EXPECT_TRUE(harness::same_page(snapshot(sheet_page), before));
  EXPECT_TRUE(harness::same_page(snapshot(scratch_page), painted_picture()));
}

}  // namespace

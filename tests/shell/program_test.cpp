// The program spine: start-up and shutdown around the editor's run, the quit
// question for unsaved work, the main loop's flag rules and the repeat pause.
#include "shell/program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/keyboard.h"
#include "base/state.h"
#include "cell/cell.h"
#include "graphics/graphics.h"
#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/machine.h"
#include "shell/session.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
constexpr pc::ns_t ms = 1'000'000;
const std::string past_title = "wait 3000\n";
const std::string alt_x = "press Alt\ntap X\nrelease Alt\nwait 500\n";

TEST(Program, ShutdownRestoresTheDirectoryAndTurnsBreakCheckingOn) {
  harness::temp_dir dir;
  fs::create_directory("sub");
  replay::script s;
  std::string error;
  ASSERT_TRUE(replay::parse(past_title + "wait 500\n" + alt_x, &s, &error)) << error;

  std::string fonts = harness::font_dir_host();
  session begun;
  begun.font_dir_host = fonts.c_str();
  ASSERT_EQ(session_begin(begun), session_ready);
  dos::set_break(true);
  replay::schedule(s, 0, true);
  // The load dialog changes the directory; here it changes while the main
  // loop runs.
  auto during = std::make_shared<bool>(true);
  pc::schedule(3200 * ms, [during] {
    *during = dos::get_break();
    dos::chdir("SUB");
  });
  EXPECT_EQ(session_run(), 0);
  EXPECT_FALSE(*during) << "Ctrl-Break checking is off while the editor runs";
  EXPECT_TRUE(dos::get_break());
  EXPECT_EQ(fs::current_path().string(), dir.path);
}

TEST(Program, ADirectoryTooDeepForDosIsLeftAsItWas) {
  harness::temp_dir dir;
  fs::path deep = dir.path;
  for (int i = 0; i < 15; i++) deep /= "abcdefgh";  // more than 127 characters as DOS names it
  fs::create_directories(deep);
  fs::current_path(deep);
  char probe[128];
  ASSERT_NE(dos::get_cwd(0, probe), dos::ok);
  EXPECT_EQ(harness::run(past_title + alt_x), 0);
  EXPECT_EQ(fs::current_path(), deep);
}

TEST(Program, UnsavedWorkAsksBeforeQuitting) {
  harness::temp_dir dir;
  const std::string edit = past_title + "tap Space\n";
  // "no" (preselected) goes back to editing: the script ends while it runs.
  EXPECT_EQ(harness::run(edit + alt_x + "tap Enter\nwait 500\n"), 124);
  EXPECT_EQ(harness::run(edit + alt_x + "tap Right\ntap Enter\nwait 500\n"), 0);
  EXPECT_EQ(harness::run(edit + alt_x + "tap Enter\nwait 200\n" + alt_x +
                         "tap Right\ntap Enter\nwait 500\n"),
            0);
}

TEST(Program, AltAndXStillHeldAfterNoAskAgainAtOnce) {
  harness::temp_dir dir;
  const std::string held = past_title + "tap Space\npress Alt\npress X\nwait 300\ntap Enter\n";
  // The question is back on the screen and waits for its answer.
  ASSERT_EQ(harness::run(held + "wait 300\n"), 124);
  EXPECT_EQ(pc::page_pixel(0, 39, 69), 0);
  EXPECT_EQ(pc::page_pixel(0, 45, 100), 24);
  EXPECT_EQ(harness::run(held + "wait 300\ntap Right\ntap Enter\nwait 300\n"), 0);
}

// Runs the main loop from the main screen with `lines` of keys, then Alt+X;
// `setup` runs on the main screen before the loop starts, `before_exit` when
// the lines are done, while the loop still runs.
void main_loop_with(const std::string& lines, const std::function<void()>& setup = {},
                    const std::function<void()>& before_exit = {}) {
  ASSERT_TRUE(harness::boot());
  if (setup) setup();
  pc::ns_t start = pc::now();
  pc::ns_t end = harness::keys(lines + "press Alt\npress X\n");
  if (before_exit) {
    replay::script s;
    std::string error;
    ASSERT_TRUE(replay::parse(lines, &s, &error)) << error;
    pc::schedule(start + s.length, before_exit);
  }
  harness::run_until_returns(end, main_loop, "the main loop (ending on Alt+X)");
}

TEST(MainLoop, ArrowsMoveOncePerPressAndWrap) {
  struct {
    const char* keys;
    int x, y;
  } cases[] = {
      {"tap Up\n", 0, 31},           {"tap Up\ntap Up\n", 0, 30},
      {"tap Left\n", 31, 0},         {"tap Right\ntap Down\n", 1, 1},
      {"tap GreyRight 400\n", 1, 0},  // held, but released before it repeats
  };
  for (auto& c : cases) {
    main_loop_with(c.keys);
    EXPECT_EQ(cursor_x, c.x) << c.keys;
    EXPECT_EQ(cursor_y, c.y) << c.keys;
  }
}

TEST(MainLoop, LeftShiftKeepsArrowsMovingOnEveryPass) {
  // 300 ms with a pause of 30 x 500 loop passes (about 30 ms) after each pass.
  main_loop_with("press LShift\npress Up\npress Right\nwait 300\nrelease Right\nrelease Up\n");
  int right = cursor_x, up = cell_h - cursor_y;
  EXPECT_GE(right, 5);
  EXPECT_LE(right, 12);
  EXPECT_LE(std::abs(right - up), 1) << "diagonally";
  // Right Shift does not count.
  main_loop_with("press RShift\npress Up\nwait 300\nrelease Up\n");
  EXPECT_EQ(cursor_y, 31);
}

// The square of cell pixel (x, y) in the edit window, and its preview pixel.
void paint_cell(int16_t x, int16_t y, int16_t colour) {
  draw_rect(int16_t(9 + 5 * x), int16_t(32 + 5 * y), int16_t(12 + 5 * x), int16_t(35 + 5 * y),
            colour, 1, op_copy);
  put_pixel(int16_t(182 + x), int16_t(4 + y), colour, op_copy);
}
int square(int x, int y) { return pc::page_pixel(0, 9 + 5 * x, 32 + 5 * y); }
bool cursor_mark_drawn() {
  int x = 8 + 5 * cursor_x, y = 31 + 5 * cursor_y;
  return pc::page_pixel(0, x, y) == 15 && pc::page_pixel(0, x + 5, y + 5) == 15;
}

TEST(MainLoop, EachCommandKeyReachesItsCommand) {
  uint8_t red9 = 0;
  struct {
    const char* name;
    const char* keys;
    std::function<void()> setup;
    std::function<void()> check;
    std::function<void()> during = {};  // before Alt+X, while the marks are up
  } cases[] = {
      {"Tab picks the colour under the cursor", "tap Tab\n", [] { paint_cell(0, 0, 5); },
       [] { EXPECT_EQ(cur_color, 5); }},
      {"R edits the current colour and draws the cursor mark again",
       "tap R\nwait 100\ntap Right\ntap Enter\n",
       [&red9] {
         cur_color = 9;
         red9 = pc::dac_entry(9, 0);
       },
       [&red9] {
         EXPECT_EQ(pc::dac_entry(9, 0), red9 + 1);
         EXPECT_EQ(unsaved, 1);
       },
       [] { EXPECT_TRUE(cursor_mark_drawn()); }},
      {"C chooses the current colour",
       "tap C\nwait 100\ntap Right\ntap Enter\n",
       {},
       [] { EXPECT_EQ(cur_color, 1); }},
      {"B toggles the grid",
       "tap B\n",
       {},
       [] {
         EXPECT_EQ(grid_color, 15);
         EXPECT_EQ(cursor_mark_color, 0);
       }},
      {"K sets the key delay",
       "tap K\nwait 100\ntap Right\ntap Enter\n",
       {},
       [] { EXPECT_EQ(key_delay, 31); }},
      {"W sets the cell size",
       "tap W\nwait 100\ntap Left\ntap Enter\n",
       {},
       [] {
         EXPECT_EQ(cell_w, 28);
         EXPECT_EQ(cell_h, 32);
       }},
      {"A clears the cell",
       "tap A\nwait 100\ntap Right\ntap Enter\n",
       {},
       [] {
         EXPECT_EQ(square(0, 0), 1);
         EXPECT_EQ(square(31, 31), 1);
         EXPECT_EQ(unsaved, 1);
       }},
      {"F1 shifts the cell", "tap F1\nwait 100\ntap Right\ntap Enter\n",
       [] { paint_cell(0, 0, 5); },
       [] {
         EXPECT_EQ(square(1, 0), 5);
         EXPECT_EQ(square(0, 0), 0);
         EXPECT_EQ(unsaved, 1);
       }},
      {"F2 flips the cell", "tap F2\nwait 100\ntap Left\ntap Enter\n", [] { paint_cell(0, 0, 5); },
       [] {
         EXPECT_EQ(square(31, 0), 5);
         EXPECT_EQ(square(0, 0), 0);
       }},
      // Only the pixel that the main loop reads has the colour to replace;
      // elsewhere it is the top-left pixel of another square.
      {"F3 converts the colour read at (5 x + 10, 5 y + 33)",
       "tap F3\nwait 100\ntap Right\ntap Enter\n",
       [] {
         cursor_x = 2;
         cursor_y = 1;
         put_pixel(5 * 2 + 10, 5 * 1 + 33, 3, op_copy);
         paint_cell(5, 5, 3);
       },
       [] {
         EXPECT_EQ(square(5, 5), 1);
         EXPECT_EQ(square(4, 4), 0);
         EXPECT_EQ(unsaved, 1);
       }},
      {"F4 sets the transparent colour",
       "tap F4\nwait 100\ntap Right\ntap Enter\n",
       {},
       [] { EXPECT_EQ(transparent_color, 1); }},
      {"P runs the sheet editor with the cell as its stamp", "tap P\nwait 300\ntap Esc\n",
       [] { paint_cell(0, 0, 5); },
       [] {
         EXPECT_EQ(pc::page_pixel(font_page, 0, 150), 5);
         pc::outportb(0x3D4, 0x0C);
         EXPECT_EQ(pc::inportb(0x3D5), 0) << "the screen page is shown again";
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    main_loop_with(std::string("wait 100\n") + c.keys + "wait 300\n", c.setup, c.during);
    c.check();
    EXPECT_EQ(draw_page, screen_page);
  }
}

TEST(MainLoop, HeldSpacePaintsWhileTheArrowsMove) {
  main_loop_with("press Space\ntap Right\ntap Down\nwait 100\nrelease Space\ntap Right\n",
                 [] { cur_color = 5; });
  EXPECT_EQ(square(0, 0), 5);
  EXPECT_EQ(square(1, 0), 5);
  EXPECT_EQ(square(1, 1), 5);
  EXPECT_EQ(square(2, 1), 0) << "painted after Space went up";
  EXPECT_EQ(pc::page_pixel(0, 183, 5), 5) << "preview";
}

TEST(MainLoop, RepeatPauseCountsKeyDelayTimes500PlusOne) {
  pc::machine_reset();
  for (int16_t d : {0, 1, 30, 63}) {
    key_delay = d;
    pc::ns_t t0 = pc::now();
    repeat_pause();
    pc::ns_t loops = d ? pc::ns_t(d) * 500 + 1 : 0;
    EXPECT_GE(pc::now() - t0, loops * pc::cost::loop) << d;
    EXPECT_LT(pc::now() - t0, loops * pc::cost::loop + 50'000) << d;
  }
}

TEST(State, ResetRestoresTheInitialValuesButKeepsTheFontDirectory) {
  ASSERT_EQ(set_font_dir("C:\\FONTS"), 0);
  unsaved = 1;
  cell_w = 8;
  cursor_y = 5;
  key_delay = 0;
  cursor_mark_color = 3;
  std::strcpy(file_name, "PICTURE");
  state_reset();
  EXPECT_STREQ(font_dir, "C:\\FONTS\\");
  EXPECT_EQ(unsaved, 0);
  EXPECT_EQ(cell_w, 32);
  EXPECT_EQ(cursor_y, 0);
  EXPECT_EQ(key_delay, 30);
  EXPECT_EQ(cursor_mark_color, 15);
  EXPECT_STREQ(file_name, "");
}

}  // namespace

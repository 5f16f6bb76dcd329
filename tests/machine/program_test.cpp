// The program spine: start-up and shutdown around the editor's run, the quit
// question for unsaved work, the main loop's flag rules and the repeat pause.
#include "shell/program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "cell/cell.h"
#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/machine.h"
#include "shell/state.h"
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

  pc::machine_reset();
  editor_reset();
  std::string fonts = dos::dos_path_of(harness::font_dir_host()) + "\\";
  std::memset(font_dir, 0, sizeof font_dir);
  std::memcpy(font_dir, fonts.data(), fonts.size());
  dos::set_break(true);
  replay::schedule(s, 0, true);
  // The load dialog changes the directory; here it changes while the main
  // loop runs.
  auto during = std::make_shared<bool>(true);
  pc::schedule(3200 * ms, [during] {
    *during = dos::get_break();
    dos::chdir("SUB");
  });
  int status = -1;
  try {
    status = qzx_main();
  } catch (const pc::program_exit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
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

// Runs the main loop from the main screen with `lines` of keys, then Alt+X.
void main_loop_with(const std::string& lines) {
  harness::boot();
  pc::ns_t end = harness::keys(lines + "press Alt\npress X\n");
  auto running = std::make_shared<bool>(true);
  pc::schedule(end + 60'000 * ms, [running] {
    if (*running) throw pc::program_exit{-1};
  });
  try {
    main_loop();
  } catch (const pc::program_exit&) {
    ADD_FAILURE() << "the main loop did not end on Alt+X";
  }
  *running = false;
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
  std::strcpy(font_dir, "C:\\FONTS\\");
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

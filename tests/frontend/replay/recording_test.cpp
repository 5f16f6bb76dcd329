// Recordings of window sessions replayed headless: their settings, the free
// space they give, how they end; and the frames of a run (time-lapse, shots).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/state.h"
#include "cell/cell.h"
#include "frontend/replay/replay.h"
#include "platform/machine.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

const std::string past_title = "wait 3000\n";
const std::string alt_x = "press Alt\ntap X\nrelease Alt\nwait 500\n";

struct outcome {
  int status;
  std::string message;
};

outcome replay_run(const std::string& script, const replay::options& opt = {}) {
  outcome o;
  o.status = replay::run(script, opt, &o.message);
  return o;
}

TEST(ReplayRecording, EndsAsTheRecordedSessionDidOrSaysWhereItDiffers) {
  harness::temp_dir dir;
  // The window ended the run (a close, a signal): the replay ends it there.
  outcome o = replay_run("version 2\ntypematic off\n" + past_title + "at 4000 end 143\n");
  EXPECT_EQ(o.status, 143);
  EXPECT_EQ(o.message, "");
  EXPECT_GE(pc::now(), 4000'000'000u);
  EXPECT_LT(pc::now(), 4000'010'000u) << "at the first operation from then on";

  // The editor ended by itself: at exactly the recorded moment, or a note.
  const std::string quit = past_title + "press Alt\npress X\n";
  ASSERT_EQ(replay_run(quit + "wait 500\n").status, 0);
  std::string end_time = replay::ms_text(pc::now());
  o = replay_run(quit + "at " + end_time + " exit 0\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.message, "");
  o = replay_run(quit + "at 9000 exit 0\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.message.find("this run ended at " + end_time +
                           " ms with status 0; the recording "
                           "(line 4) ended at 9000.000000 ms with status 0"),
            std::string::npos)
      << o.message;
  o = replay_run(quit + "at 9000 end 143\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.message.find("the recording (line 4) ended at 9000.000000 ms with status 143"),
            std::string::npos)
      << o.message;
  o = replay_run(past_title + "at 4000 exit 0\n");
  EXPECT_EQ(o.status, 124);
  EXPECT_NE(o.message.find("the editor was still running where the recording (line 2) ended"),
            std::string::npos)
      << o.message;
}

// The save dialog's picture with the free space a recording gives.
std::string save_dialog_shot(const std::string& disk_free) {
  harness::temp_dir dir;
  EXPECT_EQ(replay_run("at 0 disk-free " + disk_free + "\n" + past_title +
                       "tap P\nwait 300\ntap S\nwait 300\nshot s.png\n")
                .status,
            124);
  return harness::read_file("s.png");
}

TEST(ReplayRecording, TheDiskShowsTheRecordedFreeSpace) {
  std::string a = save_dialog_shot("123456789 999999999");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(save_dialog_shot("123456789 999999999"), a);
  EXPECT_NE(save_dialog_shot("5 999999999"), a);
}

TEST(ReplayRecording, TypematicOffLeavesTheRepeatsToTheRecording) {
  harness::temp_dir dir;
  const std::string held = "press Up\nwait 1050\nrelease Up\nwait 200\n";
  ASSERT_EQ(replay_run("typematic off\n" + past_title + held).status, 124);
  EXPECT_EQ(cursor_y, cell_h - 1) << "one press, no repeats";
  ASSERT_EQ(replay_run("typematic 200 50\n" + past_title + held).status, 124);
  EXPECT_EQ(cursor_y, cell_h - 18) << "the press and repeats at 200, 250, ... 1000 ms";
}

TEST(ReplayRecording, AFontDirectoryThatIsNotHereFallsBackToTheBuilds) {
  harness::temp_dir dir;
  EXPECT_EQ(replay_run("font-dir C:\\NO\\SUCH\\DIR\\\n" + past_title).status, 124);
}

// Frames of a run that draws a little, then idles with the sheet editor's
// blinking stamp for a minute.
const std::string work = past_title +
                         "tap Space\ntap Right\ntap Space\nwait 600\ntap Down\ntap Space\n"
                         "tap P\nwait 300\ntap Right\ntap Space\nwait 60000\ntap Esc\nwait 500\n";

TEST(ReplayRecording, FramesLeaveOutTheTitleAndTheLongPauses) {
  harness::temp_dir dir;
  replay::options opt;
  opt.frames.shots_dir = "shots";
  opt.frames.shots_every_ms = 250;
  opt.frames.timelapse = "lapse.gif";
  ASSERT_EQ(replay_run(work + "shot last.png\n", opt).status, 124);
  int n = 0;
  for (const auto& e : fs::directory_iterator("shots")) {
    (void)e;
    n++;
  }
  // The blink gives a frame every 250 ms for a second after the last key,
  // then none until Esc: the minute adds a handful of frames, not 240.
  EXPECT_GE(n, 6);
  EXPECT_LE(n, 20);
  char last[16];
  std::snprintf(last, sizeof last, "%05d.png", n);
  EXPECT_EQ(harness::read_file((fs::path("shots") / last).string()), harness::read_file("last.png"))
      << "the last frame is the picture at the end";
  EXPECT_TRUE(fs::exists("lapse.gif"));
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().find(".lapse.gif"), std::string::npos)
        << "a temporary file was left: " << e.path();
}

TEST(ReplayRecording, FramesThatCannotBeWrittenAreAnError) {
  harness::temp_dir dir;
  replay::options opt;
  opt.frames.timelapse = "no/such/dir/lapse.gif";
  outcome o = replay_run(work, opt);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.message.find("cannot write"), std::string::npos) << o.message;

  opt.frames.timelapse = "title.gif";  // the run never gets past the title
  o = replay_run("wait 1000\n", opt);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.message.find("never showed the main screen"), std::string::npos) << o.message;
  EXPECT_FALSE(fs::exists("title.gif"));

  harness::write_file("file", "");
  opt.frames.timelapse.clear();
  opt.frames.shots_dir = "file/shots";
  opt.frames.shots_every_ms = 250;
  o = replay_run(work, opt);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.message.find("cannot make"), std::string::npos) << o.message;
}

}  // namespace

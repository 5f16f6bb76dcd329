// qzx-replay as a process: its command line, its exit status and the
// editor's standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct result {
  int status;
  std::string out;
};

result replay_process(const std::vector<std::string>& args) {
  std::string cmd = quoted(std::string(QZX_BINARY_DIR) + "/qzx-replay");
  for (const std::string& a : args) cmd += " " + quoted(a);
  cmd += " 2>/dev/null";
  result r{-1, ""};
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[256];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int w = pclose(p);
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  return r;
}

TEST(ReplayProcess, CommandLineAndExitStatus) {
  harness::temp_dir dir;
  fs::create_directory("a dir with blanks");
  fs::current_path("a dir with blanks");
  harness::write_file("quit.txt", "wait 3000\npress Alt\ntap X\nrelease Alt\nwait 500\n");
  harness::write_file("idle.txt", "wait 100\n");
  fs::create_directory("empty");

  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"quit.txt"}, 0},
      {{"idle.txt"}, 124},
      {{"--memory", "200", "--font-dir", harness::font_dir_host(), "quit.txt"}, 0},
      {{}, 2},
      {{"no-such-script.txt"}, 2},
      {{"empty"}, 2},  // a directory is no script
      {{"--bogus", "quit.txt"}, 2},
      {{"--memory", "lots", "quit.txt"}, 2},
      {{"--memory", "99999", "quit.txt"}, 2},
      {{"--font-dir"}, 2},
      {{"quit.txt", "idle.txt"}, 2},
      {{"--timelapse", "out.gif", "--every", "250", "quit.txt"}, 0},
      {{"--timelapse", "out.gif", "--scale", "4", "--shots-every", "500", "shots", "quit.txt"}, 0},
      {{"--every", "250", "quit.txt"}, 2},  // --every goes with --timelapse
      {{"--timelapse", "out.gif", "--every", "19", "quit.txt"}, 2},
      {{"--timelapse", "out.gif", "--every", "fast", "quit.txt"}, 2},
      {{"--timelapse", "out.gif", "--scale", "5", "quit.txt"}, 2},
      {{"--timelapse", "out.gif", "--scale", "0", "quit.txt"}, 2},
      {{"--shots-every", "250"}, 2},
      {{"--timelapse"}, 2},
  };
  for (const auto& [args, status] : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(replay_process(args).status, status);
  }
  EXPECT_TRUE(fs::exists("quit.txt")) << "the run leaves the current directory as it was";
  EXPECT_TRUE(fs::exists("out.gif"));
  EXPECT_TRUE(fs::exists("shots/00001.png"));
}

// qzx-replay rec.txt with `text` in it: its exit status and what it said.
result replay_recording(const std::string& text) {
  harness::write_file("rec.txt", text);
  std::FILE* p =
      popen((quoted(std::string(QZX_BINARY_DIR) + "/qzx-replay") + " rec.txt 2>&1").c_str(), "r");
  if (!p) return {-1, ""};
  char buf[512] = "";
  size_t n = std::fread(buf, 1, sizeof buf - 1, p);
  buf[n] = 0;
  int w = pclose(p);
  return {WEXITSTATUS(w), buf};
}

TEST(ReplayProcess, ADamagedRecordingIsNamedWithItsLine) {
  harness::temp_dir dir;
  result r = replay_recording(
      "version 2\ntypematic off\nat 4656.276270 press GreyRight\n"
      "at 4658.86172 press GreyRi\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "qzx-replay: rec.txt: line 4: unknown key 'GreyRi'\n");
}

// A recording cut by a kill in the middle of a line replays up to there and
// says so.
TEST(ReplayProcess, ACutRecordingSaysWhereItWasCut) {
  harness::temp_dir dir;
  result r =
      replay_recording("version 2\ntypematic off\nat 4656.276270 press GreyRight\nat 4658.86");
  EXPECT_EQ(r.status, 124);
  EXPECT_EQ(r.out,
            "qzx-replay: rec.txt: line 4 is cut off ('at 4658.86'): the recording was cut there; "
            "replayed up to line 3\n");
}

TEST(ReplayProcess, EditorOutputIsTheProcessOutput) {
  harness::temp_dir dir;
  harness::write_file("idle.txt", "wait 3000\n");
  fs::create_directory("empty");
  result missing = replay_process({"--font-dir", "empty", "idle.txt"});
  EXPECT_EQ(missing.status, 255);
  EXPECT_FALSE(missing.out.empty()) << "the editor's message reaches standard output";
  EXPECT_TRUE(replay_process({"idle.txt"}).out.empty());
}

}  // namespace

namespace {

// Lines of "start hz length" as written by --speaker-log.
struct logged_tone {
  double start_ms, hz, length_ms;
};

std::vector<logged_tone> read_tones(const std::string& file) {
  std::vector<logged_tone> tones;
  std::FILE* f = std::fopen(file.c_str(), "r");
  if (!f) return tones;
  logged_tone t;
  while (std::fscanf(f, "%lf %lf %lf", &t.start_ms, &t.hz, &t.length_ms) == 3) tones.push_back(t);
  std::fclose(f);
  return tones;
}

}  // namespace

// The quit question with unsaved work sounds one tone of 3000 Hz; a run
// without a sound writes an empty log; the log is written even when the
// editor changes directory, and a log that cannot be written is an error.
TEST(ReplayProcess, SpeakerLogHoldsTheTonesPlayed) {
  harness::temp_dir dir;
  harness::write_file("ask.txt",
                      "wait 3000\ntap Space\nwait 100\npress Alt\ntap X\nrelease Alt\n"
                      "wait 800\ntap Right\ntap Enter\nwait 500\n");
  harness::write_file("quit.txt", "wait 3000\npress Alt\ntap X\nrelease Alt\nwait 500\n");
  ASSERT_EQ(replay_process({"--speaker-log", "ask.log", "ask.txt"}).status, 0);
  std::vector<logged_tone> tones = read_tones("ask.log");
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_NEAR(tones[0].hz, 3000, 10);  // the nearest PIT divisor gives 3005.5
  EXPECT_GT(tones[0].start_ms, 3000);
  EXPECT_LT(tones[0].start_ms, 3400);
  EXPECT_GT(tones[0].length_ms, 1);
  EXPECT_LT(tones[0].length_ms, 1000);
  ASSERT_EQ(replay_process({"--speaker-log", "quit.log", "quit.txt"}).status, 0);
  EXPECT_TRUE(fs::exists("quit.log"));
  EXPECT_TRUE(read_tones("quit.log").empty());
  EXPECT_EQ(replay_process({"--speaker-log", "no/such/dir/x.log", "quit.txt"}).status, 2);
  EXPECT_EQ(replay_process({"--speaker-log"}).status, 2);
}

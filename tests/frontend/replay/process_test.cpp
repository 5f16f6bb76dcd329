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
  };
  for (const auto& [args, status] : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(replay_process(args).status, status);
  }
  EXPECT_TRUE(fs::exists("quit.txt")) << "the run leaves the current directory as it was";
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

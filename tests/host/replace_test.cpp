// Replacing a file: the new bytes in place in one step, or, on any failure,
// the old file as it was and no temporary file left beside it.
#include "host/replace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

host::replace_result replace(const fs::path& target, const std::string& text,
                             const host::replace_options& o = {}) {
  return host::replace_file(target, reinterpret_cast<const uint8_t*>(text.data()), text.size(), o);
}

TEST(Replace, PutsTheNewBytesInPlaceAndLeavesNothingBeside) {
  harness::temp_dir dir;
  fs::path target = fs::path(dir.path) / "a.pcx";
  for (const char* text : {"first", "second, longer", ""}) {
    host::replace_result r = replace(target, text);
    ASSERT_TRUE(r) << r.reason;
    EXPECT_EQ(contents(target), text);
    EXPECT_EQ(names(dir.path), std::vector<std::string>{"a.pcx"});
  }
}

TEST(Replace, GivenTemporaryNameAndModesAreUsed) {
  harness::temp_dir dir;
  fs::path target = fs::path(dir.path) / "copy.qzxr", temp = fs::path(dir.path) / "copy.tmp";
  host::replace_options o;
  o.temp = temp;
  o.mode = 0600;
  ASSERT_TRUE(replace(target, "state", o));
  EXPECT_EQ(names(dir.path), std::vector<std::string>{"copy.qzxr"});
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // keep_mode passes an existing file's bits on to its replacement.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  host::replace_options keep;
  keep.keep_mode = true;
  ASSERT_TRUE(replace(target, "again", keep));
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(contents(target), "again");
}

// Each failure keeps the old file and removes the temporary one.
TEST(Replace, AFailedReplacementKeepsTheOldFile) {
  harness::temp_dir dir;
  fs::path target = fs::path(dir.path) / "a.pcx";
  put(target, "old");

  // A disk that fills up: the file size limit makes writes fail past 4 KB.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit was{};
  getrlimit(RLIMIT_FSIZE, &was);
  rlimit small = was;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  host::replace_result full = replace(target, std::string(10000, 'x'));
  setrlimit(RLIMIT_FSIZE, &was);
  EXPECT_EQ(full.failed, host::replace_step::write);
  EXPECT_FALSE(full.reason.empty());

  // Stopped before it is put in place.
  host::replace_options stop;
  stop.cancelled = [] { return true; };
  EXPECT_EQ(replace(target, "new", stop).failed, host::replace_step::cancelled);

  // A temporary file that cannot be made (its folder is missing).
  host::replace_options nowhere;
  nowhere.temp = fs::path(dir.path) / "missing" / "a.tmp";
  host::replace_result r = replace(target, "new", nowhere);
  EXPECT_EQ(r.failed, host::replace_step::create);

  // Put in place over a directory.
  fs::create_directory(fs::path(dir.path) / "d");
  EXPECT_EQ(replace(fs::path(dir.path) / "d", "new").failed, host::replace_step::place);

  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(names(dir.path), (std::vector<std::string>{"a.pcx", "d"}));
}

TEST(Replace, NoClobberNeverReplaces) {
  harness::temp_dir dir;
  fs::path target = fs::path(dir.path) / "a.pcx";
  host::replace_options o;
  o.no_clobber = true;
  host::replace_result made = replace(target, "new", o);
  EXPECT_TRUE(made);
  EXPECT_FALSE(made.kept);
  host::replace_result kept = replace(target, "newer", o);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(kept.kept);
  EXPECT_EQ(contents(target), "new");
  EXPECT_EQ(names(dir.path), std::vector<std::string>{"a.pcx"});
}

}  // namespace

// qzxini run as a process on a copy of the built editor in a scratch
// directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "qzxini_constants.h"

namespace installer_test {
namespace {

const std::string title = "<<< QZX 3.1 INITIAL Program >>>\n\n";
const std::string initial_dir = "C:\\LANG\\TC\\NG\\QZX31\\";

class Qzxini : public ::testing::Test {
 protected:
  scratch_dir dir;
  std::string image = read_file(built("qzx-image"));
  std::string editor = dir.path + "/qzx";

  void SetUp() override { write_file(editor, image); }
  result qzxini(const std::vector<std::string>& args) {
    return run(built("qzxini"), args, dir.path);
  }

  // The editor file equals the image except for `text` written at the start
  // of the field over `before`.
  void expect_field_written(const std::string& before, const std::string& text) {
    std::string expected = before;
    expected.replace(field_offset, text.size(), text);
    const std::string now = read_file(editor);
    ASSERT_EQ(now.size(), before.size());
    EXPECT_EQ(now.substr(field_offset, field_size), expected.substr(field_offset, field_size));
    EXPECT_TRUE(now == expected) << "bytes outside the field changed";
  }
};

TEST_F(Qzxini, ConstantsNameTheBuiltEditorsField) {
  ASSERT_EQ(static_cast<long>(image.size()), editor_length);
  std::string initial = initial_dir;
  initial.resize(field_size, '\0');
  EXPECT_EQ(image.substr(field_offset, field_size), initial);
}

TEST_F(Qzxini, WithoutDirectoryShowsUsageAndTheStoredDirectory) {
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {""}, {" ", "  "}}) {
    const result r = qzxini(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, title +
                         " Usage : qzxini directory\nSample : qzxini C:\\QZX\\\n\n"
                         "Now Directory > " +
                         initial_dir + "\n");
    EXPECT_TRUE(read_file(editor) == image);
  }
}

struct store_case {
  std::vector<std::string> args;
  std::string stored;  // the text written, zero byte included
};

TEST_F(Qzxini, StoresTheDirectoryUpperCasedWithBackslashAndZero) {
  const std::string longest(126, 'd');  // the backslash makes it 127 plus the zero
  const std::string longest_upper(126, 'D');
  const std::vector<store_case> cases = {
      {{"c:\\fonts"}, std::string("C:\\FONTS\\\0", 10)},
      {{"C:\\"}, std::string("C:\\\0", 4)},
      {{"C:\\QZX\\"}, std::string("C:\\QZX\\\0", 8)},
      {{"", "  c:\\qzx"}, std::string("C:\\QZX\\\0", 8)},
      {{"c:\\x~1\\é"}, std::string("C:\\X~1\\é\\\0", 11)},
      {{longest}, longest_upper + std::string("\\\0", 2)},
      {{longest + "\\"}, longest_upper + std::string("\\\0", 2)},
  };
  for (const store_case& c : cases) {
    SCOPED_TRACE(c.args.back());
    write_file(editor, image);
    const result r = qzxini(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, title + "Change Complete..\n");
    expect_field_written(image, c.stored);
  }
}

TEST_F(Qzxini, ShorterDirectoryAfterLongerKeepsTheOldTailAndReadsShort) {
  ASSERT_EQ(qzxini({"c:\\a\\long\\directory"}).status, 0);
  const std::string after_long = read_file(editor);
  ASSERT_EQ(qzxini({"c:\\b"}).status, 0);
  expect_field_written(after_long, std::string("C:\\B\\\0", 6));
  EXPECT_NE(qzxini({}).out.find("Now Directory > C:\\B\\\n"), std::string::npos);
}

TEST_F(Qzxini, RefusesWithoutWritingAnything) {
  const std::string too_long(127, 'D');  // 127 + backslash + zero > 128
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{too_long}, "\aDirectory Too Long..."},
      {{too_long + "\\"}, "\aDirectory Too Long..."},
      {{"C:\\", std::string(130, 'X')}, "\aDirectory Too Long..."},
      // The editor's paths end at a blank: it could never start from this one.
      {{"c:\\my", "dir"}, "\aDirectory With Blank..."},
  };
  for (const auto& [args, message] : cases) {
    const result r = qzxini(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind(title + message, 0), 0u) << r.out;
    EXPECT_TRUE(read_file(editor) == image);
  }
}

TEST_F(Qzxini, WrongLengthIsNotTheEditor) {
  for (const std::string& other :
       {image + "x", image.substr(0, image.size() - 1), std::string("MZ")}) {
    write_file(editor, other);
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"c:\\fonts"}}) {
      const result r = qzxini(args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, title + "\aqzx Not File...\n");
      EXPECT_TRUE(read_file(editor) == other);
    }
  }
}

TEST_F(Qzxini, MissingOrEmptyEditorIsNotFoundAndNotCreated) {
  std::remove(editor.c_str());
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"c:\\fonts"}}) {
    const result r = qzxini(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, title + "\aqzx Not found...\n");
    EXPECT_FALSE(exists(editor));
  }
  write_file(editor, "");
  const result r = qzxini({"c:\\fonts"});
  EXPECT_EQ(r.out, title + "\aqzx Not found...\n");
  EXPECT_EQ(read_file(editor), "");
}

// A file nobody may write (DOS's read-only attribute) is refused even for
// root, who could open it anyway; the stored directory can still be shown.
TEST_F(Qzxini, ReadOnlyEditorIsLeftUnchanged) {
  ASSERT_EQ(chmod(editor.c_str(), 0555), 0);
  const result r = qzxini({"c:\\fonts"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind(title + "\aqzx Read Only...", 0), 0u) << r.out;
  EXPECT_TRUE(read_file(editor) == image);
  EXPECT_NE(qzxini({}).out.find("Now Directory > " + initial_dir), std::string::npos);
}

}  // namespace
}  // namespace installer_test

namespace installer_test {
namespace {

// --help and --version on every program (standard output, status 0); an
// unknown option is a usage error (status 2), and qzx stops before it
// opens a window: without a display it would fail with 1 instead.
TEST(CommandLine, HelpVersionAndUsageErrors) {
  scratch_dir dir;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("DISPLAY");
  struct {
    const char* program;
    std::vector<std::string> args;
    int status;
    const char* out;  // expected at the start of standard output
  } cases[] = {
      {"qzx", {"--help"}, 0, "usage: qzx"},
      {"qzx", {"--version"}, 0, "qzx (QZX) 3.1"},
      {"qzx", {"--bogus"}, 2, ""},
      {"qzx", {"file.qzx"}, 2, ""},
      {"qzx", {"--record"}, 2, ""},
      {"qzx", {"--record", ""}, 2, ""},
      {"qzx", {"--record", "a.txt", "b.txt"}, 2, ""},
      {"qzx", {"--record", "no/such/dir/session.txt"}, 1, ""},  // before any window
      {"qzx", {"--record", "session.txt"}, 1, ""},              // no display: no recording
      {"qzx-replay", {"--help"}, 0, "usage: qzx-replay"},
      {"qzx-replay", {"--version"}, 0, "qzx-replay (QZX) 3.1"},
      {"qzxini", {"--help"}, 0, "usage: qzxini"},
      {"qzxini", {"--version"}, 0, "qzxini (QZX) 3.1"},
      {"qzxini", {"--bogus"}, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args[0]);
    result r = run(built(c.program), c.args, dir.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path) / "session.txt"))
      << "a session that never began leaves no recording";
  // Every program's --version names the copyright holder and the licence.
  for (const char* program : {"qzx", "qzx-replay", "qzxini", "qzx-convert"}) {
    SCOPED_TRACE(program);
    result r = run(built(program), {"--version"}, dir.path);
    EXPECT_NE(r.out.find("Copyright (c) 2026 the QZX developers. MIT licence"), std::string::npos)
        << r.out;
  }
}

}  // namespace
}  // namespace installer_test

// The one way to start the editor: its font directory and what it refuses.
#include "shell/session.h"

#include <gtest/gtest.h>

#include <string>

#include "base/state.h"
#include "platform/dos_host.h"
#include "support/harness.h"

namespace {

// Checks how the editor is started: set_font_dir stores a path or refuses it, session_begin passes
// on its choice of directory, and session_run returns the exit status. The stored directory is
// global, so the refusal cases first store a known path and then check that it survived.
TEST(SetFontDir, ClosesTheDirectoryAndRefusesWhatDoesNotFit) {
  const struct {
    std::string dir;
    int status;
    std::string stored;
  } cases[] = {
      {"C:\\FONTS", 0, "C:\\FONTS\\"},
      {"C:\\FONTS\\", 0, "C:\\FONTS\\"},
      {"C:/FONTS/", 0, "C:/FONTS/"},
      {"C:\\" + std::string(123, 'A'), 0, "C:\\" + std::string(123, 'A') + "\\"},  // 127
      {"C:\\" + std::string(124, 'A'), -1, "C:\\KEPT\\"},  // 128 with its backslash
      {"C:\\" + std::string(123, 'A') + "\\", 0, "C:\\" + std::string(123, 'A') + "\\"},
      {"C:\\" + std::string(124, 'A') + "\\", -1, "C:\\KEPT\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    // Stored afresh for each case, so a refusal cannot be mistaken for the result of the case
    // before.
    ASSERT_EQ(set_font_dir("C:\\KEPT\\"), 0);
    EXPECT_EQ(set_font_dir(c.dir.c_str()), c.status);
    EXPECT_EQ(std::string(font_dir), c.stored);
    // The longest accepted path has 3 + 123 + 1 = 127 characters with its backslash, and the
    // terminating zero must still fit after it.
    EXPECT_EQ(font_dir[sizeof font_dir - 1], 0);
  }
}

TEST(Session, BeginNamesAHostDirectoryByItsDosPath) {
  std::string fonts = harness::font_dir_host();
  session s;
  s.font_dir_host = fonts.c_str();
  ASSERT_EQ(session_begin(s), session_ready);
  EXPECT_EQ(std::string(font_dir), dos::dos_path_of(fonts) + "\\");
}

TEST(Session, BeginRefusesADirectoryThatDoesNotFitAndKeepsTheStoredOne) {
  ASSERT_EQ(set_font_dir("C:\\KEPT\\"), 0);
  // 203 characters, well past the 127 that fit.
  std::string long_dir = "C:\\" + std::string(200, 'A');
  session s;
  s.font_dir = long_dir.c_str();
  EXPECT_EQ(session_begin(s), session_font_dir_too_long);
  EXPECT_STREQ(font_dir, "C:\\KEPT\\");
}

TEST(Session, RunGivesTheExitStatusOfTheDosExitAndClearsTheHost) {
  harness::temp_dir empty;  // no interface files: the editor ends with 255
  struct quiet : pc::host_hooks {
  } host;
  session s;
  s.font_dir_host = empty.path.c_str();
  s.host = &host;
  ASSERT_EQ(session_begin(s), session_ready);
  EXPECT_EQ(&pc::host(), &host);
  EXPECT_EQ(session_run(), 255);
  // The host is a local of this test, so the run must have let go of it before the test returns.
  EXPECT_NE(&pc::host(), &host);
}

}  // namespace

// The current directory: chdir in every spelling, get_cwd in DOS form, and
// the small services that sit beside it.
#include "dos_fixture.h"

// Moves around a small directory tree through the DOS calls and compares the directory they report
// with the expected short upper-case path, which carries no drive and no leading backslash and is
// empty at the root. This helper turns a failed query into a text with its code, so a mismatch
// shows the reason.
static std::string cwd() {
  char buf[128];
  int rc = dos::get_cwd(0, buf);
  return rc == dos::ok ? buf : "error " + std::to_string(rc);
}

TEST_F(DosTest, ChdirAndGetCwdRoundTrip) {
  mkdir("my pictures");
  mkdir("my pictures/Old");
  put("file.qzx", "");
  std::string base = dos::dos_path_of(dir).substr(3);  // without "C:\"
  EXPECT_EQ(cwd(), base);
  // The steps run in order, each from where the last one ended; a refused change leaves the
  // directory as it was.
  struct {
    const char* path;
    int rc;
    std::string after;  // relative to the test directory
  } steps[] = {
      {"MY5K27~1", dos::ok, "\\MY5K27~1"},
      {"old", dos::ok, "\\MY5K27~1\\OLD"},
      {"..", dos::ok, "\\MY5K27~1"},
      {"..\\MY5K27~1/OLD", dos::ok, "\\MY5K27~1\\OLD"},
      {"..\\..", dos::ok, ""},
      {"FILE.QZX", dos::err_path_not_found, ""},
      {"NOWHERE", dos::err_path_not_found, ""},
      {"", dos::err_path_not_found, ""},
      {"B:\\", dos::err_path_not_found, ""},
      {"my pictures\\OLD", dos::ok, "\\MY5K27~1\\OLD"},
  };
  for (auto& s : steps) {
    EXPECT_EQ(dos::chdir(s.path), s.rc) << s.path;
    EXPECT_EQ(cwd(), base + s.after) << s.path;
  }
  // Absolute, with the drive and either separator.
  std::string abs = "C:\\" + base + "\\MY5K27~1";
  ASSERT_EQ(dos::chdir(abs.c_str()), dos::ok);
  EXPECT_EQ(cwd(), base + "\\MY5K27~1");
  // No drive letter this time, and the last two names in lower case.
  std::string slashes = "/" + base + "/my5k27~1/old";
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  ASSERT_EQ(dos::chdir(slashes.c_str()), dos::ok);
  EXPECT_EQ(cwd(), base + "\\MY5K27~1\\OLD");
  char real[PATH_MAX];
  ASSERT_NE(getcwd(real, sizeof real), nullptr);
  EXPECT_EQ(std::string(real), host("my pictures/Old"));  // the process's directory moved
  ASSERT_EQ(dos::chdir("\\"), dos::ok);
  EXPECT_EQ(cwd(), "");
  // Here 0 means the current drive and 1 means A:, unlike get_drive, which counts from 0 and gives
  // 2 for C:.
  EXPECT_EQ(dos::get_cwd(1, real), dos::err_invalid_drive);
}

TEST_F(DosTest, TooLongCurrentDirectoryIsAnErrorNotATruncation) {
  std::string rel;
  // 24 names of five letters with 23 separators make 143 characters, too many for the 128-byte
  // buffer even without the parent path.
  for (int i = 0; i < 24; ++i) {
    rel += (i ? "/" : "") + std::string("deep") + char('a' + i);
    mkdir(rel);
  }
  ASSERT_EQ(::chdir(host(rel).c_str()), 0);
  // Filled beforehand, so the empty string below proves that the failing call cleared it.
  char buf[128] = "x";
  EXPECT_EQ(dos::get_cwd(0, buf), dos::err_path_not_found);
  EXPECT_STREQ(buf, "");
}

TEST_F(DosTest, DriveBreakKeyboardAndFreeSpace) {
  EXPECT_EQ(dos::get_drive(), 2);
  dos::set_drive(0);
  EXPECT_EQ(dos::get_drive(), 2);
  dos::set_break(true);
  EXPECT_TRUE(dos::get_break());
  pc::machine_reset({});
  EXPECT_FALSE(dos::get_break());

  // Head 0x1E and tail 0x24 stand for three waiting two-byte keys; flushing moves the head up to
  // the tail.
  pc::poke(0x40, 0x1A, 0x1E);
  pc::poke(0x40, 0x1C, 0x24);
  dos::flush_keyboard(0);
  EXPECT_EQ(pc::peek(0x40, 0x1A), 0x24);

  uint16_t spc, free_c, bps, total_c;
  ASSERT_EQ(dos::disk_free(0, &spc, &free_c, &bps, &total_c), dos::ok);
  EXPECT_EQ(bps, 512);
  EXPECT_GE(spc, 1);
  EXPECT_LE(free_c, total_c);
  EXPECT_GT(total_c, 0);
  EXPECT_EQ(dos::disk_free(1, &spc, &free_c, &bps, &total_c), dos::err_invalid_drive);
}

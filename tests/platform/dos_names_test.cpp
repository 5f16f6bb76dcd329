// Host names as DOS names: 8.3 names upper-cased, aliases for the rest,
// matching without regard to case, and no case twins on create.
#include "dos_fixture.h"

TEST_F(DosTest, HostNamesAreListedAsEightThreeNamesOrAliases) {
  // Byte order decides the alias numbers of names sharing a stem.
  for (const char* name : {"longfilename2.qzx", "longfilename1.qzx", "my file.qzx", "a+b=c.pcx",
                           "Sheet.QZX", ".profile", "two.dots.txt", "x.abcd", "trail."})
    put(name, name);
  put("LONGFI~1.QZX", "real");  // a real name the aliases must step around
  put("sheet.qzx", "twin");     // a case twin made outside DOS still gets a name of its own
  EXPECT_EQ(find_all("*.*", 0),
            (Strings{"PROFIL~1/20", "LONGFI~1.QZX/20", "SHEET.QZX/20", "ABC~1.PCX/20",
                     "LONGFI~2.QZX/20", "LONGFI~3.QZX/20", "MYFILE~1.QZX/20", "SHEET~1.QZX/20",
                     "TRAIL~1/20", "TWODOT~1.TXT/20", "X~1.ABC/20"}));
  EXPECT_EQ(dos_read("SHEET~1.QZX"), "twin");
}

TEST_F(DosTest, AliasesAndAnyCaseOpenTheHostFile) {
  put("longfilename1.qzx", "one");
  put("longfilename2.qzx", "two");
  put("my file.qzx", "blank");
  put("Sheet.QZX", "sheet");
  mkdir("my documents");
  put("my documents/inner name.pcx", "inner");
  struct {
    const char* dos;
    const char* content;
  } cases[] = {
      {"LONGFI~1.QZX", "one"},
      {"longfi~2.qzx", "two"},
      {"MYFILE~1.QZX", "blank"},
      {"my file.qzx", "blank"},  // the host name itself, in any case
      {"sheet.qzx", "sheet"},
      {"C:SHEET.QZX", "sheet"},
      {"MYDOCU~1\\INNERN~1.PCX", "inner"},
      {"mydocu~1/innern~1.pcx", "inner"},
      {"MISSING.QZX", "error 2"},
      {"NODIR\\SHEET.QZX", "error 3"},
      {"SHEET.QZX\\X", "error 3"},
      {"A:SHEET.QZX", "error 3"},
  };
  for (auto& c : cases) EXPECT_EQ(dos_read(c.dos), c.content) << c.dos;
  std::string abs = dos::dos_path_of(dir) + "\\MYDOCU~1\\INNERN~1.PCX";
  EXPECT_EQ(dos_read(abs.c_str()), "inner");
}

TEST_F(DosTest, CreateNeverMakesACaseTwin) {
  put("FOO.QZX", "old");
  put("my pic.pcx", "old");
  int h;
  uint16_t n;
  ASSERT_EQ(dos::create("Foo.qzx", 0, &h), dos::ok);
  ASSERT_EQ(dos::write(h, "new", 3, &n), dos::ok);
  ASSERT_EQ(dos::close(h), dos::ok);
  ASSERT_EQ(dos::create("MYPIC~1.PCX", 0, &h), dos::ok);  // through the alias
  ASSERT_EQ(dos::close(h), dos::ok);
  ASSERT_EQ(dos::create("Brand New.qzx", 0, &h), dos::ok);  // a new name as given
  ASSERT_EQ(dos::close(h), dos::ok);
  EXPECT_EQ(host_names(), (Strings{"Brand New.qzx", "FOO.QZX", "my pic.pcx"}));
  EXPECT_EQ(get("FOO.QZX"), "new");
  EXPECT_EQ(get("my pic.pcx"), "");
  EXPECT_EQ(dos::create("*.QZX", 0, &h), dos::err_path_not_found);
}

TEST_F(DosTest, DosPathOfAHostPathWithBlanksRoundTrips) {
  mkdir("my dir");
  mkdir("my dir/fonts");
  std::string d = dos::dos_path_of(host("my dir/fonts"));
  std::string base = dos::dos_path_of(dir);
  EXPECT_EQ(d, base + "\\MYDIR~1\\FONTS");
  EXPECT_EQ(base.rfind("C:\\TMP\\", 0), 0u) << base;
  EXPECT_EQ(dos::host_path_of(d.c_str()), host("my dir/fonts"));
  EXPECT_EQ(dos::host_path_of((d + "\\NEW.FNT").c_str()), host("my dir/fonts/NEW.FNT"));
  EXPECT_EQ(dos::dos_path_of("/"), "C:\\");
  EXPECT_EQ(dos::dos_path_of(host("my dir/not yet")), "");  // no short form for a missing long name
  EXPECT_EQ(dos::dos_path_of("relative/path"), "");
}

// An alias, once given, keeps naming its file for the rest of the run even
// when a sibling that sorts before it appears; a new run numbers afresh.
TEST_F(DosTest, AliasesStayWhileSiblingsComeAndGo) {
  mkdir("my drawings");
  char cwd[128];
  ASSERT_EQ(dos::chdir("MYDRAW~1"), 0);
  ASSERT_EQ(dos::get_cwd(0, cwd), 0);
  mkdir("my drawing");  // sorts first: would take ~1 if numbered afresh
  ASSERT_EQ(dos::chdir(".."), 0);
  ASSERT_EQ(dos::chdir(cwd + std::string(cwd).rfind('\\') + 1), 0);
  char host_cwd[PATH_MAX];
  ASSERT_NE(getcwd(host_cwd, sizeof host_cwd), nullptr);
  EXPECT_EQ(std::string(host_cwd), host("my drawings"));
  dos::find_t f;
  ASSERT_EQ(dos::chdir(".."), 0);
  ASSERT_EQ(dos::find_first("MYDRAW~2", dos::attr_directory, &f), 0);
  pc::machine_reset({});
  ASSERT_EQ(dos::chdir("MYDRAW~1"), 0);
  ASSERT_NE(getcwd(host_cwd, sizeof host_cwd), nullptr);
  EXPECT_EQ(std::string(host_cwd), host("my drawing"));
}

// Host names as DOS names: 8.3 names upper-cased, aliases for the rest,
// matching without regard to case, and no case twins on create.
//
// An alias is two characters of the name, four hex digits of a digest of the
// whole host name and "~n" (MYN3S5~1 for "my drawings"); the digits below
// are those digests. They replace numbered aliases (MYDRAW~1), whose numbers
// moved when a sibling sorting earlier came or went.
#include "dos_fixture.h"

TEST_F(DosTest, HostNamesAreListedAsEightThreeNamesOrAliases) {
  // Each long name's alias follows from the name; a real name holding a
  // candidate pushes the alias on to the next number.
  for (const char* name : {"longfilename2.qzx", "longfilename1.qzx", "my file.qzx", "a+b=c.pcx",
                           "Sheet.QZX", ".profile", "two.dots.txt", "x.abcd", "trail."})
    put(name, name);
  put("LOAP7A~1.QZX", "real");  // a real name the aliases must step around
  put("sheet.qzx", "twin");     // a case twin made outside DOS still gets a name of its own
  EXPECT_EQ(find_all("*.*", 0),
            (Strings{"PRM92Q~1/20", "LOAP7A~1.QZX/20", "SHEET.QZX/20", "ABLS7M~1.PCX/20",
                     "LOAP7A~2.QZX/20", "LO8KPY~1.QZX/20", "MYOD3O~1.QZX/20", "SHHCW6~1.QZX/20",
                     "TRPCX4~1/20", "TWC13D~1.TXT/20", "XC4SK~1.ABC/20"}));
  EXPECT_EQ(dos_read("SHHCW6~1.QZX"), "twin");
  EXPECT_EQ(dos_read("LOAP7A~2.QZX"), "longfilename1.qzx");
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
      {"LOAP7A~1.QZX", "one"},
      {"lo8kpy~1.qzx", "two"},
      {"MYOD3O~1.QZX", "blank"},
      {"my file.qzx", "blank"},  // the host name itself, in any case
      {"sheet.qzx", "sheet"},
      {"C:SHEET.QZX", "sheet"},
      {"MYWP8V~1\\INKKSN~1.PCX", "inner"},
      {"mywp8v~1/inkksn~1.pcx", "inner"},
      {"MISSING.QZX", "error 2"},
      {"NODIR\\SHEET.QZX", "error 3"},
      {"SHEET.QZX\\X", "error 3"},
      {"A:SHEET.QZX", "error 3"},
  };
  for (auto& c : cases) EXPECT_EQ(dos_read(c.dos), c.content) << c.dos;
  std::string abs = dos::dos_path_of(dir) + "\\MYWP8V~1\\INKKSN~1.PCX";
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
  ASSERT_EQ(dos::create("MYZX37~1.PCX", 0, &h), dos::ok);  // through the alias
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
  EXPECT_EQ(d, base + "\\MYX5D0~1\\FONTS");
  EXPECT_EQ(base.rfind("C:\\TMP\\", 0), 0u) << base;
  EXPECT_EQ(dos::host_path_of(d.c_str()), host("my dir/fonts"));
  EXPECT_EQ(dos::host_path_of((d + "\\NEW.FNT").c_str()), host("my dir/fonts/NEW.FNT"));
  EXPECT_EQ(dos::dos_path_of("/"), "C:\\");
  EXPECT_EQ(dos::dos_path_of(host("my dir/not yet")), "");  // no short form for a missing long name
  EXPECT_EQ(dos::dos_path_of("relative/path"), "");
}

// An alias names the same host directory whatever siblings come and go, in
// this run and the next; only names whose digests clash share a start and
// are numbered, oldest first, so a clashing sibling that appears later (and
// sorts first) never takes the number of the one there before.
TEST_F(DosTest, AliasesStayWhileSiblingsComeAndGo) {
  mkdir("my drawings");
  char cwd[128];
  ASSERT_EQ(dos::chdir("MYN3S5~1"), 0);
  ASSERT_EQ(dos::get_cwd(0, cwd), 0);
  mkdir("my drawing");  // sorts first: took ~1 of "MYDRAW" when aliases were numbered
  ASSERT_EQ(dos::chdir(".."), 0);
  ASSERT_EQ(dos::chdir(cwd + std::string(cwd).rfind('\\') + 1), 0);
  char host_cwd[PATH_MAX];
  ASSERT_NE(getcwd(host_cwd, sizeof host_cwd), nullptr);
  EXPECT_EQ(std::string(host_cwd), host("my drawings"));
  ASSERT_EQ(dos::chdir(".."), 0);
  for (int run = 0; run < 2; run++) {  // new runs, with and without the sibling
    pc::machine_reset({});
    ASSERT_EQ(dos::chdir("MYN3S5~1"), 0);
    ASSERT_NE(getcwd(host_cwd, sizeof host_cwd), nullptr);
    EXPECT_EQ(std::string(host_cwd), host("my drawings"));
    ASSERT_EQ(dos::chdir(".."), 0);
    if (run == 1) continue;
    EXPECT_EQ(dos::dos_path_of(host("my drawing")), dos::dos_path_of(dir) + "\\MYKB5D~1");
    ASSERT_EQ(rmdir(host("my drawing").c_str()), 0);
  }

  // "drawing 911" and "drawing 1149" have the same digest; the second, made
  // later, sorts first. A font directory stored through the first still
  // leads there in the next run.
  mkdir("drawing 911");
  mkdir("drawing 911/fonts");
  std::string stored = dos::dos_path_of(host("drawing 911/fonts"));
  EXPECT_EQ(stored, dos::dos_path_of(dir) + "\\DR4TQA~1\\FONTS");
  usleep(20000);  // past the file system's timestamp granularity
  mkdir("drawing 1149");
  pc::machine_reset({});
  EXPECT_EQ(find_all("DR4TQA~?", dos::attr_directory), (Strings{"DR4TQA~2/10", "DR4TQA~1/10"}));
  EXPECT_EQ(dos::host_path_of(stored.c_str()), host("drawing 911/fonts"));
  EXPECT_EQ(dos::dos_path_of(host("drawing 1149")), dos::dos_path_of(dir) + "\\DR4TQA~2");
}

// Directory searches: DOS wildcard rules, attribute masks, "." and "..".
#include "dos_fixture.h"

class DosFind : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    mkdir("sub");
    mkdir("sub/inner");
    mkdir("dir.ext");
    put("b.qzx", "12345");
    put("a.pcx", "");
    put("noext", "");
    put("locked.qzx", "");
    make_read_only("locked.qzx");
    put("sub/x.qzx", "");
  }
};

TEST_F(DosFind, PatternsAndMasks) {
  struct {
    const char* pattern;
    uint8_t mask;
    Strings want;
  } cases[] = {
      // "*" matches only names without an extension; directories need 10h,
      // and outside the root "." and ".." come first.
      {"*", 0, {"NOEXT/20"}},
      {"*", dos::attr_directory, {"./10", "../10", "NOEXT/20", "SUB/10"}},
      {"*.*",
       dos::attr_directory,
       {"./10", "../10", "A.PCX/20", "B.QZX/20", "DIR.EXT/10", "LOCKED.QZX/21", "NOEXT/20",
        "SUB/10"}},
      {"*.qzx", dos::attr_archive, {"B.QZX/20", "LOCKED.QZX/21"}},
      {"?.QZX", 0, {"B.QZX/20"}},
      {"no?xt", 0, {"NOEXT/20"}},
      {"*.zzz", 0, {"error 2"}},
      {"*.*", dos::attr_volume, {"error 2"}},  // this disk has no volume label
      {"missing\\*.*", 0, {"error 3"}},
      {"b.qzx\\*.*", 0, {"error 3"}},
      {"sub\\*", dos::attr_directory, {"./10", "../10", "INNER/10"}},
      {"C:sub/*.*", 0, {"X.QZX/20"}},
      {"sub\\*.*", 0x3F, {"./10", "../10", "INNER/10", "X.QZX/20"}},
  };
  for (auto& c : cases) EXPECT_EQ(find_all(c.pattern, c.mask), c.want) << c.pattern;
}

TEST_F(DosFind, RootHasNoDotEntries) {
  Strings root = find_all("\\*", dos::attr_directory);
  ASSERT_FALSE(root.empty());
  for (const std::string& e : root) EXPECT_NE(e[0], '.') << e;
}

TEST_F(DosFind, EntryFieldsAndInterleavedSearches) {
  dos::find_t a{}, b{};
  ASSERT_EQ(dos::find_first("b.qzx", 0, &a), dos::ok);
  EXPECT_EQ(a.size, 5u);
  EXPECT_EQ(a.attrib, dos::attr_archive);
  EXPECT_GE(a.wr_date >> 9, 40);  // a year after 2020
  // Two searches at once keep their own places.
  ASSERT_EQ(dos::find_first("*.*", 0, &a), dos::ok);
  ASSERT_EQ(dos::find_first("sub\\*.*", dos::attr_directory, &b), dos::ok);
  ASSERT_EQ(dos::find_next(&a), dos::ok);
  EXPECT_STREQ(a.name, "B.QZX");
  ASSERT_EQ(dos::find_next(&b), dos::ok);
  EXPECT_STREQ(b.name, "..");
  dos::find_t junk{};
  EXPECT_EQ(dos::find_next(&junk), dos::err_no_more_files);  // never started
}

// File handles: reading and writing, short counts, read-only files,
// rename over a target, handle limits, files another process writes.
#include <fcntl.h>
#include <sys/file.h>

#include "dos_fixture.h"

TEST_F(DosTest, ReadWriteSeekAndShortReadAtEnd) {
  int h;
  uint16_t n;
  uint32_t pos;
  ASSERT_EQ(dos::create("data.bin", 0, &h), dos::ok);
  EXPECT_GE(h, 5);
  ASSERT_EQ(dos::write(h, "hello world", 11, &n), dos::ok);
  EXPECT_EQ(n, 11);
  ASSERT_EQ(dos::seek(h, -5, 2, &pos), dos::ok);
  EXPECT_EQ(pos, 6u);
  char buf[16] = {};
  ASSERT_EQ(dos::read(h, buf, sizeof buf, &n), dos::ok);  // short at the end: no error
  EXPECT_EQ(n, 5);
  EXPECT_STREQ(buf, "world");
  ASSERT_EQ(dos::read(h, buf, sizeof buf, &n), dos::ok);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(dos::seek(h, -20, 1, &pos), dos::err_invalid_function);
  ASSERT_EQ(dos::seek(h, 2, 0, &pos), dos::ok);
  EXPECT_EQ(pos, 2u);
  ASSERT_EQ(dos::close(h), dos::ok);
  EXPECT_EQ(dos::close(h), dos::err_invalid_handle);
  EXPECT_EQ(dos::read(h, buf, 1, &n), dos::err_invalid_handle);
  EXPECT_EQ(get("data.bin"), "hello world");

  // Create truncates; open modes decide what a handle may do.
  ASSERT_EQ(dos::open("DATA.BIN", 0, &h), dos::ok);
  EXPECT_EQ(dos::write(h, "x", 1, &n), dos::err_access_denied);
  dos::close(h);
  ASSERT_EQ(dos::open("DATA.BIN", 1, &h), dos::ok);
  EXPECT_EQ(dos::read(h, buf, 1, &n), dos::err_access_denied);
  dos::close(h);
  EXPECT_EQ(dos::open("DATA.BIN", 3, &h), dos::err_invalid_access);
  ASSERT_EQ(dos::create("DATA.BIN", 0, &h), dos::ok);
  dos::close(h);
  EXPECT_EQ(get("data.bin"), "");
}

TEST_F(DosTest, ReadOnlyFilesRefuseWritingAndDeleting) {
  // Judged by the mode bits, so it holds when the tests run as root.
  put("locked.qzx", "keep");
  make_read_only("locked.qzx");
  mkdir("sub");
  int h;
  uint8_t attr;
  ASSERT_EQ(dos::get_attributes("LOCKED.QZX", &attr), dos::ok);
  EXPECT_EQ(attr, dos::attr_archive | dos::attr_read_only);
  ASSERT_EQ(dos::get_attributes("SUB", &attr), dos::ok);
  EXPECT_EQ(attr, dos::attr_directory);
  EXPECT_EQ(dos::get_attributes("NONE", &attr), dos::err_file_not_found);
  EXPECT_EQ(dos::open("LOCKED.QZX", 1, &h), dos::err_access_denied);
  EXPECT_EQ(dos::open("LOCKED.QZX", 2, &h), dos::err_access_denied);
  EXPECT_EQ(dos::create("locked.qzx", 0, &h), dos::err_access_denied);
  EXPECT_EQ(dos::unlink("LOCKED.QZX"), dos::err_access_denied);
  EXPECT_EQ(dos::unlink("SUB"), dos::err_access_denied);
  EXPECT_EQ(dos::unlink("NONE"), dos::err_file_not_found);
  EXPECT_EQ(dos::unlink("NODIR\\NONE"), dos::err_path_not_found);
  EXPECT_EQ(dos_read("LOCKED.QZX"), "keep");

  // Created read-only: the new handle still writes, later opens may not.
  uint16_t n;
  ASSERT_EQ(dos::create("ro.qzx", dos::attr_read_only, &h), dos::ok);
  ASSERT_EQ(dos::write(h, "abc", 3, &n), dos::ok);
  dos::close(h);
  EXPECT_EQ(dos::open("RO.QZX", 2, &h), dos::err_access_denied);
  EXPECT_EQ(dos_read("RO.QZX"), "abc");

  put("plain", "x");
  EXPECT_EQ(dos::unlink("PLAIN"), dos::ok);
  EXPECT_EQ(host_names(), (Strings{"locked.qzx", "ro.qzx", "sub"}));
}

TEST_F(DosTest, FullDiskWritesComeUpShort) {
  int h;
  uint16_t n;
  ASSERT_EQ(dos::create("full.bin", 0, &h), dos::ok);
  dos::fault_write_after(5);
  ASSERT_EQ(dos::write(h, "abc", 3, &n), dos::ok);
  EXPECT_EQ(n, 3);
  ASSERT_EQ(dos::write(h, "defg", 4, &n), dos::ok);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(dos::write(h, "hij", 3, &n), dos::ok);
  EXPECT_EQ(n, 0);
  dos::fault_write_after(-1);
  ASSERT_EQ(dos::write(h, "k", 1, &n), dos::ok);
  EXPECT_EQ(n, 1);
  dos::close(h);
  EXPECT_EQ(get("full.bin"), "abcdek");
}

TEST_F(DosTest, RenameReplacesATargetUnlessReadOnly) {
  put("new.tmp", "new");
  put("Target.QZX", "old");
  put("locked.qzx", "locked");
  make_read_only("locked.qzx");
  EXPECT_EQ(dos::rename("NEW.TMP", "LOCKED.QZX"), dos::err_access_denied);
  EXPECT_EQ(dos::rename("MISSING", "X"), dos::err_file_not_found);
  EXPECT_EQ(dos::rename("NEW.TMP", "NODIR\\X"), dos::err_path_not_found);
  // The replaced target keeps its host name: no case twin appears.
  ASSERT_EQ(dos::rename("NEW.TMP", "TARGET.QZX"), dos::ok);
  EXPECT_EQ(host_names(), (Strings{"Target.QZX", "locked.qzx"}));
  EXPECT_EQ(get("Target.QZX"), "new");
  EXPECT_EQ(get("locked.qzx"), "locked");
  ASSERT_EQ(dos::rename("target.qzx", "Moved.qzx"), dos::ok);
  EXPECT_EQ(host_names(), (Strings{"Moved.qzx", "locked.qzx"}));
}

TEST_F(DosTest, HandlesRunOutAtTwentyAndResetClosesThem) {
  put("f", "");
  int h[20];
  for (int& x : h) ASSERT_EQ(dos::open("F", 0, &x), dos::ok);
  int extra;
  EXPECT_EQ(dos::open("F", 0, &extra), dos::err_too_many_files);
  EXPECT_EQ(dos::create("G", 0, &extra), dos::err_too_many_files);
  ASSERT_EQ(dos::close(h[7]), dos::ok);
  ASSERT_EQ(dos::open("F", 0, &extra), dos::ok);
  EXPECT_EQ(extra, h[7]);
  pc::machine_reset({});
  EXPECT_EQ(dos::close(h[0]), dos::err_invalid_handle);
  for (int& x : h) ASSERT_EQ(dos::open("F", 0, &x), dos::ok);
}

// A host that keeps the files elsewhere too: it hears every change, and a
// change it refuses to store fails the DOS call (the host's disk has it).
struct storing_host : pc::host_hooks {
  std::vector<std::string> heard;
  pc::disk_change refuse = pc::disk_change(-1);
  bool disk_changed(pc::disk_change what, const char* path, const char* to) override {
    static const char* const kinds[] = {"written", "renamed", "removed"};
    std::string p = std::filesystem::path(path).filename().string();
    std::string t = *to ? " " + std::filesystem::path(to).filename().string() : "";
    heard.push_back(kinds[int(what)] + (" " + p) + t);
    return what != refuse;
  }
};

TEST_F(DosTest, TheHostHearsEveryChangeAndMayRefuseIt) {
  storing_host store;
  pc::set_host(&store);
  int h;
  uint16_t n;
  ASSERT_EQ(dos::create("NEW.TMP", 0, &h), dos::ok);
  ASSERT_EQ(dos::write(h, "new", 3, &n), dos::ok);
  EXPECT_EQ(dos::close(h), dos::ok);
  EXPECT_EQ(dos_read("NEW.TMP"), "new");  // a file only read is no change
  EXPECT_EQ(dos::rename("NEW.TMP", "PIC.QZX"), dos::ok);
  EXPECT_EQ(dos::unlink("PIC.QZX"), dos::ok);
  EXPECT_EQ(store.heard,
            (Strings{"written NEW.TMP", "renamed NEW.TMP PIC.QZX", "removed PIC.QZX"}));

  for (pc::disk_change refused :
       {pc::disk_change::written, pc::disk_change::renamed, pc::disk_change::removed}) {
    store.refuse = refused;
    ASSERT_EQ(dos::create("B.TMP", 0, &h), dos::ok);
    ASSERT_EQ(dos::write(h, "b", 1, &n), dos::ok);
    int closed = dos::close(h);
    int renamed = dos::rename("B.TMP", "B.QZX");
    int removed = dos::unlink("B.QZX");
    EXPECT_EQ(closed, refused == pc::disk_change::written ? dos::err_access_denied : dos::ok);
    EXPECT_EQ(renamed, refused == pc::disk_change::renamed ? dos::err_access_denied : dos::ok);
    EXPECT_EQ(removed, refused == pc::disk_change::removed ? dos::err_access_denied : dos::ok);
  }
  EXPECT_EQ(host_names(), Strings{});  // refused or not, the host's disk has each change
  pc::set_host(nullptr);
}

TEST_F(DosTest, AFileAnotherProcessWritesIsNotTruncatedNorDeleted) {
  // Another writer holds the host file's lock, as a second editor's save does.
  put("QZXTMP00.$$$", "half");
  int other = ::open(host("QZXTMP00.$$$").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  int h;
  EXPECT_EQ(dos::create("QZXTMP00.$$$", 0, &h), dos::err_sharing_violation);
  EXPECT_EQ(dos::open("QZXTMP00.$$$", 1, &h), dos::err_sharing_violation);
  EXPECT_EQ(dos::unlink("QZXTMP00.$$$"), dos::err_sharing_violation);
  EXPECT_EQ(get("QZXTMP00.$$$"), "half");
  ASSERT_EQ(dos::open("QZXTMP00.$$$", 0, &h), dos::ok);  // reading is not refused
  dos::close(h);

  // The writer gone (its process died), the file is free to take over.
  ::close(other);
  ASSERT_EQ(dos::create("QZXTMP00.$$$", 0, &h), dos::ok);
  EXPECT_EQ(get("QZXTMP00.$$$"), "");
  // ... and now it is this process's: another writer cannot lock it.
  other = ::open(host("QZXTMP00.$$$").c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  dos::close(h);
  EXPECT_EQ(dos::unlink("QZXTMP00.$$$"), dos::ok);
}

// Device names are devices in every directory and with any extension: no
// file of that name is made, opened, renamed into or deleted. Names that
// only look like them are files.
TEST_F(DosTest, DeviceNamesAreNoFiles) {
  put("src.bin", "data");
  put("nul.pcx", "a host file DOS cannot name");
  mkdir("sub");
  const char* devices[] = {"CON",      "con.qzx", "PRN.PCX", "AUX",   "NUL.PCX",
                           "COM1.QZX", "com9",    "LPT1",    "lpt9.x"};
  for (const char* name : devices) {
    SCOPED_TRACE(name);
    int h = -1;
    EXPECT_EQ(dos::create(name, 0, &h), dos::err_access_denied);
    EXPECT_EQ(dos::open(name, 0, &h), dos::err_access_denied);
    EXPECT_EQ(dos::rename("SRC.BIN", name), dos::err_access_denied);
    EXPECT_EQ(dos::unlink(name), dos::err_access_denied);
    EXPECT_EQ(dos::create((std::string("SUB\\..\\") + name).c_str(), 0, &h),
              dos::err_access_denied);
  }
  EXPECT_EQ(get("src.bin"), "data");
  EXPECT_EQ(get("nul.pcx"), "a host file DOS cannot name");
  const char* files[] = {"CONX.QZX", "COM0", "COM10", "LPT", "CONSOLE", "NULL.PCX", "ACON"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    int h = -1;
    ASSERT_EQ(dos::create(name, 0, &h), dos::ok);
    ASSERT_EQ(dos::close(h), dos::ok);
    EXPECT_EQ(dos::unlink(name), dos::ok);
  }
}

// The save dialog: name entry, the format choice, writing, and a failed save.
#include <cstring>

#include "dialog_support.h"
#include "files/files.h"

using namespace files_test;

namespace {

struct SaveDialog : DialogTest {
  int files_in_dir() const {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir->path)) n += e.is_regular_file();
    return n;
  }
};

TEST_F(SaveDialog, NameEntryRulesAndEscKeepingTheName) {
  struct {
    const char* start;
    std::string keys;
    const char* name;
  } cases[] = {
      {"", "tap Enter\ntap Enter\ntap Esc\n", ""},  // Enter does nothing on an empty name
      {"", "type abcdefghi\ntap Esc\n", "abcdefgi"},
      {"", "type abc\ntap Backspace\ntap Backspace\ntype x\ntap Esc\n", "ax"},
      {"NAME", "type X7\ntap Esc\n", "NAMEX7"},
      {"ABCDEFGH", "tap Backspace\ntap Esc\n", "ABCDEFG"},
      {"", "type a\n" + times(3, "tap Backspace") + "type z\ntap Esc\n", "z"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " / " + c.keys);
    memset(file_name, 0, sizeof file_name);
    strcpy(file_name, c.start);
    unsaved = 1;
    set_marks();
    int16_t did = 0;
    run_modal(harness::keys("wait 100\n" + c.keys), [&] { did = save_dialog(); });
    EXPECT_STREQ(file_name, c.name);
    EXPECT_EQ(unsaved, 1);
    EXPECT_EQ(did, dialog_closed);  // nothing written: the sheet editor keeps its marks
    EXPECT_EQ(mark_count, 3);
    EXPECT_EQ(files_in_dir(), 0);
    EXPECT_TRUE(harness::same_page(snapshot(1), sheet));
    EXPECT_EQ(draw_page, 1);
    EXPECT_EQ(key_down[sc_esc], 0);
  }
}

TEST_F(SaveDialog, SavesTheSheetInTheChosenFormat) {
  load_palette(test_palette().data());
  struct {
    const char* choose;
    const char* file;
    bool pcx;
  } cases[] = {{"", "SHEET.QZX", false},
               {"tap Right\n", "SHEET.PCX", true},
               {"tap Right\ntap Left\n", "SHEET.QZX", false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    for (auto& e : std::filesystem::directory_iterator(dir->path)) std::filesystem::remove(e);
    memset(file_name, 0, sizeof file_name);
    unsaved = 1;
    set_marks();
    pc::ns_t t = harness::keys("wait 100\ntype sheet\ntap Enter\nwait 100\n");
    capture during(t);
    t = keys_at(t, std::string(c.choose) + "tap Enter\n");
    int16_t did = dialog_closed;
    run_modal(t, [&] { did = save_dialog(); });
    EXPECT_EQ(unsaved, 0);
    EXPECT_EQ(did, 0);  // written: the sheet editor empties its marks
    EXPECT_EQ(mark_count, 3);
    EXPECT_TRUE(harness::same_page(snapshot(1), sheet));
    ASSERT_EQ(files_in_dir(), 1);
    fill_page(2, 0);
    EXPECT_EQ(c.pcx ? int16_t(read_pcx(c.file, 2, op_copy)) : int16_t(read_page_file(c.file, 2)),
              0);
    EXPECT_TRUE(harness::same_page(snapshot(2), sheet));

    // While the name was typed the free space stood right-aligned.
    uint32_t free_bytes = disk_free_bytes(0);
    std::string digits = std::to_string(free_bytes);
    select_draw_page(2);
    draw_rect(110, 144, 210, 151, 18, 1, op_copy);
    draw_text(digits.c_str(), int16_t(200 - 8 * int(digits.size())), 144, 2, op_transparent);
    EXPECT_TRUE(same_area(*during.page, 110, 144, 210, 151)) << digits;
    select_draw_page(1);
  }
}

TEST_F(SaveDialog, FreeSpaceIsCountedWideAndSaturated) {
  uint16_t spc = 0, clusters = 0, bps = 0, total = 0;
  ASSERT_EQ(dos::disk_free(0, &spc, &clusters, &bps, &total), 0);
  uint64_t product = uint64_t(spc) * clusters * bps;
  EXPECT_EQ(disk_free_bytes(0), product > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(product));
  if (product <= 0xFFFFFFFFull) GTEST_SKIP() << "this disk has under 4 GiB free";
  EXPECT_EQ(disk_free_bytes(0), 4294967295u);
}

TEST_F(SaveDialog, FailedSaveShowsTheErrorPanel) {
  harness::write_file(host("BAD.QZX"), "old drawing");
  strcpy(file_name, "BAD");
  unsaved = 1;
  set_marks();
  bell_counter bell;
  pc::set_host(&bell);
  dos::fault_write_after(3000);
  pc::ns_t t = harness::keys("wait 100\ntap Enter\nwait 100\ntap Enter\nwait 1500\n");
  capture panel(t);
  int16_t did = 0;
  run_modal(keys_at(t, "tap Esc\n"), [&] { did = save_dialog(); });
  dos::fault_write_after(-1);
  pc::set_host(nullptr);

  EXPECT_EQ(panel.at(69, 69), 0);   // outline
  EXPECT_EQ(panel.at(70, 72), 26);  // raised left edge
  EXPECT_EQ(panel.at(75, 92), 24);  // face
  EXPECT_EQ(panel.at(60, 60), 41);  // the sheet around it
  EXPECT_EQ(bell.bells, 1);
  EXPECT_EQ(unsaved, 1);
  // A write was tried and failed: reported, so the sheet editor empties its marks.
  EXPECT_NE(did, 0);
  EXPECT_NE(did, dialog_closed);
  EXPECT_TRUE(harness::same_page(snapshot(1), sheet));
  EXPECT_EQ(harness::read_file(host("BAD.QZX")), "old drawing");
  EXPECT_EQ(files_in_dir(), 1);
}

// Storage that refuses to keep the saved file (a browser's full storage):
// the save fails as a failed write does, and the work stays unsaved; the
// file is on the host's disk all the same (the tab still holds it). The
// dialog's free space is the host's figure.
struct refusing_storage : bell_counter {
  bool disk_changed(pc::disk_change what, const char*, const char*) override {
    return what != pc::disk_change::renamed;
  }
  bool disk_space(uint64_t* free_bytes, uint64_t* total_bytes) override {
    *free_bytes = 123456;
    *total_bytes = 1 << 20;
    return true;
  }
};

TEST_F(SaveDialog, StorageThatRefusesTheFileIsAFailedSave) {
  strcpy(file_name, "FULL");
  unsaved = 1;
  set_marks();
  refusing_storage storage;
  pc::set_host(&storage);
  EXPECT_EQ(disk_free_bytes(0), 123392u);  // whole 512-byte sectors
  pc::ns_t t = harness::keys("wait 100\ntap Enter\nwait 100\ntap Enter\nwait 1500\n");
  capture panel(t);
  int16_t did = 0;
  run_modal(keys_at(t, "tap Esc\n"), [&] { did = save_dialog(); });
  pc::set_host(nullptr);
  EXPECT_EQ(panel.at(75, 92), 24);  // the error panel's face
  EXPECT_EQ(storage.bells, 1);
  EXPECT_EQ(unsaved, 1);
  EXPECT_NE(did, 0);
  EXPECT_NE(did, dialog_closed);
  ASSERT_EQ(files_in_dir(), 1);  // the saved file, not its temporary
  std::string kept = std::filesystem::directory_iterator(dir->path)->path().filename().string();
  for (char& c : kept) c = char(std::toupper(uint8_t(c)));
  EXPECT_EQ(kept, "FULL.QZX");
}

// A target the file routines refuse to replace (read-only) fails at the
// start of the write; that is still a write tried, not a dialog closed.
TEST_F(SaveDialog, RefusedTargetIsAFailedWriteNotAClose) {
  harness::write_file(host("KEEP.QZX"), "old drawing");
  namespace fs = std::filesystem;
  fs::permissions(host("KEEP.QZX"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  strcpy(file_name, "KEEP");
  unsaved = 1;
  set_marks();
  pc::ns_t t = harness::keys("wait 100\ntap Enter\nwait 100\ntap Enter\nwait 1500\n");
  int16_t did = 0;
  run_modal(keys_at(t, "tap Esc\n"), [&] { did = save_dialog(); });
  EXPECT_EQ(did, file_not_opened);
  EXPECT_NE(did, dialog_closed);
  EXPECT_EQ(unsaved, 1);
  EXPECT_EQ(harness::read_file(host("KEEP.QZX")), "old drawing");
}

TEST_F(SaveDialog, NoMemoryNoDialog) {
  exhaust_memory();
  strcpy(file_name, "X");
  int16_t did = 0;
  run_modal(harness::keys("wait 100\ntap Enter\ntap Enter\n"), [&] { did = save_dialog(); });
  EXPECT_EQ(did, dialog_closed);
  EXPECT_TRUE(harness::same_page(snapshot(1), sheet));
  EXPECT_EQ(files_in_dir(), 0);
}

// A device name (CON, NUL, COM1...) is no file DOS can save: the editor's own
// save error, in either format, and nothing left in the directory.
TEST_F(SaveDialog, DeviceNameIsAFailedSave) {
  for (const char* format : {"", "tap Right\n"}) {
    for (const char* name : {"con", "nul", "com1", "lpt9"}) {
      SCOPED_TRACE(std::string(name) + (*format ? ".pcx" : ".qzx"));
      memset(file_name, 0, sizeof file_name);
      unsaved = 1;
      bell_counter bell;
      pc::set_host(&bell);
      pc::ns_t t = harness::keys(std::string("wait 100\ntype ") + name + "\ntap Enter\nwait 100\n" +
                                 format + "tap Enter\nwait 1500\n");
      capture panel(t);
      int16_t did = 0;
      run_modal(keys_at(t, "tap Esc\n"), [&] { did = save_dialog(); });
      pc::set_host(nullptr);
      EXPECT_EQ(panel.at(75, 92), 24);  // the error panel's face
      EXPECT_EQ(bell.bells, 1);
      EXPECT_EQ(did, file_not_opened);
      EXPECT_EQ(unsaved, 1);
      EXPECT_EQ(files_in_dir(), 0);
    }
  }
}

}  // namespace

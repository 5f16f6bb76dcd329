// The load dialog's browser: paging, directories, loading, deleting.
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "dialog_support.h"
#include "files/files.h"
#include "files/listing.h"
#include "platform/dos_host.h"
#include "platform/speaker_log.h"

using namespace files_test;

namespace {

// Each dialog blocks until it returns, so the tests schedule keys and captures on the virtual
// clock first and then call run_modal, during which they fire. The expected picture is drawn on
// page 2 afterwards and compared with what was captured from page 1.
struct LoadDialog : DialogTest {
  // File k holds k + 1 bytes, so F000 shows size 1 and F018 size 19. A row drawn from the wrong
  // entry then differs in its size as well as its name.
  void make_files(int n, const char* format = "F%03d.QZX") {
    for (int k = 0; k < n; k++) {
      char name[16];
      snprintf(name, sizeof name, format, k);
      harness::write_file(host(name), std::string(size_t(k + 1), 'x'));
    }
  }
  // The directory field as show_directory draws it, on page 2.
  void expect_directory_field() {
    // Reads the drive and directory current at the moment of the call, so a test must change to
    // the directory it expects before calling this.
    char cwd[128];
    dos::get_cwd(0, cwd);
    std::string shown = std::string(1, char('A' + dos::get_drive())) + ":\\" + cwd;
    // Keeps the tail of a long path: 30 characters lose the first 7, while exactly 23 stay whole.
    if (shown.size() > 22) shown = shown.substr(shown.size() - 23);
    select_draw_page(2);
    draw_sunken(70, 92, 250, 102, 21);
    draw_text(shown.c_str(), 72, 94, 2, op_transparent);
    select_draw_page(1);
  }
};

TEST_F(LoadDialog, PagesThroughTwentyEntries) {
  make_files(19);  // with ".." 20 entries
  const std::vector<entry> list = dos_listing("*.qzx");
  ASSERT_EQ(list.size(), 20u);
  // The first Enter accepts the format and fills the list. The waits give the dialog virtual time
  // to draw before the next key.
  pc::ns_t t = harness::keys("wait 100\ntap Enter\nwait 100\n");
  std::vector<capture> pages;
  for (int k = 0; k < 5; k++) {
    t = keys_at(t, "tap PgDn\nwait 50\n");
    pages.emplace_back(t);
  }
  // The three Downs move the highlight from row 0 to row 3 inside the last window, so that Home
  // has a row other than 0 to keep.
  t = keys_at(t, times(3, "tap Down") + "tap Home\nwait 50\n");
  capture home(t);
  run_modal(keys_at(t, "tap Esc\n"), load_dialog);

  // PgDn moves the top entry by 4, leaving one of the five rows in view. With 20 entries the last
  // top is 20 - 5 = 15, so the fourth press stops at 15 instead of 16 and the fifth changes
  // nothing.
  const int want_d[5] = {4, 8, 12, 15, 15};
  for (int k = 0; k < 5; k++) {
    SCOPED_TRACE(k);
    expect_list_box(list, want_d[k], 0);
    EXPECT_TRUE(same_area(*pages[size_t(k)].page, 71, 107, 234, 159));
    // The thumb moves 40 pixels over 19 steps: top entry 4 on row 0 gives 108 + int(8.4) = 116,
    // and top entry 15 gives 139.
    EXPECT_EQ(pages[size_t(k)].at(245, thumb_top(want_d[k], 0, 20)), 27);
  }
  expect_list_box(list, 0, 3);  // Home keeps the row: entry 3 selected
  EXPECT_TRUE(same_area(*home.page, 71, 107, 234, 159));
  EXPECT_EQ(home.at(245, thumb_top(0, 3, 20)), 27);
  EXPECT_TRUE(harness::same_page(snapshot(1), sheet));
}

TEST_F(LoadDialog, BrowsingKeysAndTheFlagsOfKeysThatCannotAct) {
  struct {
    int files;  // besides ".."
    std::string keys, release;
    // The first entry shown and the highlighted row. With 7 files there are 8 entries and the last
    // top is 3: six Downs take the row to 4 and then scroll the top to 2. From top 3 and row 4,
    // five Ups use four to reach row 0 and one to scroll back to 2.
    int d, r;
  } cases[] = {
      {2, times(3, "tap Down"), "", 0, 2},  // three entries: Down stops on the last
      {2, "tap Down\ntap PgDn\ntap PgUp\ntap End\n", "", 0, 1},
      {7, times(6, "tap Down"), "", 2, 4},                       // scrolled up one row twice
      {7, times(7, "tap Down") + times(5, "tap Up"), "", 2, 0},  // and down one row
      {7, times(2, "tap Down") + "tap End\n", "", 3, 2},
      // Held where it cannot act, the key acts as soon as it can.
      {7, "press Up\nwait 100\ntap Down\nwait 100\n", "release Up\n", 0, 0},
      {7, times(7, "tap Down") + "press Down\nwait 100\ntap Up\nwait 100\n", "release Down\n", 3,
       4},
      {19, "press PgUp\nwait 100\ntap PgDn\nwait 100\n", "release PgUp\n", 0, 0},
      {19, times(4, "tap PgDn") + "press PgDn\nwait 100\ntap PgUp\nwait 100\n", "release PgDn\n",
       15, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // The number of entries decides where the scrolling stops, so files of the previous case must
    // go first.
    for (auto& e : std::filesystem::directory_iterator(dir->path)) std::filesystem::remove(e);
    make_files(c.files);
    const std::vector<entry> list = dos_listing("*.qzx");
    pc::ns_t t = harness::keys("wait 100\ntap Enter\nwait 100\n" + c.keys + "wait 50\n");
    capture shown(t);
    // A held key is released only after the capture, so the picture shows what it did while still
    // down.
    run_modal(keys_at(t, c.release + "tap Esc\n"), load_dialog);
    expect_list_box(list, c.d, c.r);
    EXPECT_TRUE(same_area(*shown.page, 71, 107, 234, 159));
    EXPECT_EQ(shown.at(245, thumb_top(c.d, c.r, int(list.size()))), 27);
    EXPECT_TRUE(harness::same_page(snapshot(1), sheet));
  }
}

TEST_F(LoadDialog, EntersASubdirectoryAndGoesBack) {
  std::filesystem::create_directory(host("SUB"));
  harness::write_file(host("SUB/IN.QZX"), "in");
  harness::write_file(host("TOP.QZX"), "top");
  const std::vector<entry> top = dos_listing("*.qzx");
  // The count of Downs is looked up in the listing, because the position of SUB depends on the
  // order in which DOS returns the directories.
  pc::ns_t t = harness::keys("wait 100\ntap Enter\nwait 100\n" +
                             times(index_of(top, "SUB"), "tap Down") + "tap Enter\nwait 200\n");
  // The capture records the current directory along with the page, since by the time load_dialog
  // returns the browser has already left SUB.
  capture inside(t);
  // In SUB, ".." is its only directory: the first entry.
  t = keys_at(t, "tap Enter\nwait 200\n");
  capture back(t);
  run_modal(keys_at(t, "tap Esc\n"), load_dialog);

  EXPECT_EQ(std::filesystem::path(*inside.cwd), std::filesystem::path(host("SUB")));
  EXPECT_EQ(std::filesystem::path(*back.cwd), std::filesystem::path(dir->path));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir->path));

  // Both the directory field and dos_listing work from the current directory, so the test enters
  // SUB itself to build the expectation.
  dos::chdir("SUB");
  expect_directory_field();
  EXPECT_TRUE(same_area(*inside.page, 70, 92, 250, 102));
  expect_list_box(dos_listing("*.qzx"), 0, 0);
  EXPECT_TRUE(same_area(*inside.page, 71, 107, 234, 159));
  dos::chdir("..");
  expect_directory_field();
  EXPECT_TRUE(same_area(*back.page, 70, 92, 250, 102));
  expect_list_box(top, 0, 0);
  EXPECT_TRUE(same_area(*back.page, 71, 107, 234, 159));
}

TEST_F(LoadDialog, ListHoldsAtMost255Entries) {
  make_files(300);
  std::filesystem::create_directory(host("D1"));
  pc::ns_t t = harness::keys("wait 100\ntap Enter\nwait 300\n");
  capture shown(t);
  run_modal(keys_at(t, "tap Esc\n"), load_dialog);
  // There are 302 candidates: "..", D1 and 300 files. Directories take their places first, which
  // leaves 255 - 2 = 253 for files.
  EXPECT_EQ(listing.count, 255);
  EXPECT_EQ(listing.files, 253);  // with ".." and D1
  select_draw_page(2);
  // This box shows the number of files alone, without the directories, hence 253 and not 255.
  draw_rect(192, 164, 224, 171, 24, 1, op_copy);
  draw_number3(253, 192, 164, 2, op_transparent);
  select_draw_page(1);
  EXPECT_TRUE(same_area(*shown.page, 192, 164, 224, 171));
}

TEST_F(LoadDialog, LoadsTheChosenFile) {
  struct {
    const char* host_name;
    bool pcx;
  } cases[] = {{"PIC.QZX", false}, {"a long picture name.qzx", false}, {"PIC.PCX", true}};
  fill_page_with(2, pattern);
  // The palette must be set before the file is written, because the load is expected to bring it
  // back along with the pixels.
  load_palette(test_palette().data());
  const pixels picture = snapshot(2);
  for (auto& c : cases) {
    SCOPED_TRACE(c.host_name);
    for (auto& e : std::filesystem::directory_iterator(dir->path)) std::filesystem::remove(e);
    // The writers get a plain DOS name; the host rename then gives the file its real name, which
    // may be too long for DOS.
    ASSERT_EQ(c.pcx ? int16_t(write_pcx("T.PCX", 2)) : int16_t(write_page_file("T.QZX", 2)), 0);
    std::filesystem::rename(host(c.pcx ? "T.PCX" : "T.QZX"), host(c.host_name));
    const std::vector<entry> list = dos_listing(c.pcx ? "*.pcx" : "*.qzx");
    ASSERT_EQ(list.size(), 2u);  // ".." and the file, under its short name
    // Page, palette, name and unsaved flag all start out different from what the load must leave,
    // so a value that was merely left alone fails the checks.
    fill_page_with(1, checker);
    load_palette(test_palette(4).data());
    strcpy(file_name, "OLDNAME");
    unsaved = 1;
    set_marks();
    int16_t did = dialog_closed;
    // No Esc is scheduled: the dialog has to close by itself after a successful load, or run_modal
    // fails.
    run_modal(harness::keys(std::string("wait 100\n") + (c.pcx ? "tap Right\n" : "") +
                            "tap Enter\nwait 100\ntap Down\ntap Enter\n"),
              [&] { did = load_dialog(); });
    EXPECT_TRUE(harness::same_page(snapshot(1), picture));
    EXPECT_EQ(dac(), test_palette());
    // The name is kept without its extension, and for a long host name it is the short alias from
    // the listing.
    EXPECT_EQ(std::string(file_name), list[1].name);
    EXPECT_EQ(unsaved, 0);
    EXPECT_EQ(did, 0);  // read: the sheet editor empties its marks
  }
}

TEST_F(LoadDialog, DeletesAfterRightAndEnter) {
  harness::write_file(host("DEL.QZX"), "gone");
  harness::write_file(host("KEEP.QZX"), "kept");
  const std::vector<entry> before = dos_listing("*.qzx");
  // The question starts on "no", so Right is needed before Enter to confirm.
  pc::ns_t t =
      harness::keys("wait 100\ntap Enter\nwait 100\n" + times(index_of(before, "DEL"), "tap Down") +
                    "tap Del\nwait 200\ntap Right\ntap Enter\nwait 300\n");
  capture after(t);
  run_modal(keys_at(t, "tap Esc\n"), load_dialog);
  EXPECT_FALSE(std::filesystem::exists(host("DEL.QZX")));
  EXPECT_TRUE(std::filesystem::exists(host("KEEP.QZX")));
  expect_list_box(dos_listing("*.qzx"), 0, 0);  // listed again, first entry selected
  EXPECT_TRUE(same_area(*after.page, 71, 107, 234, 159));
  EXPECT_TRUE(harness::same_page(snapshot(1), sheet));
}

TEST_F(LoadDialog, DeleteAnsweredNoOrRefused) {
  harness::write_file(host("RO.QZX"), "read-only");
  // On a POSIX host the mode of a file does not stop its removal from a writable directory, so the
  // refusal must come from the program's side.
  chmod(host("RO.QZX").c_str(), 0444);
  const std::vector<entry> list = dos_listing("*.qzx");
  bell_counter bell;
  pc::set_host(&bell);
  // Three rounds: Enter at once means no, Right then Left is back on no, and Right then Enter is a
  // yes that is refused. Only the last one opens the error panel and rings the bell.
  pc::ns_t t = harness::keys(
      "wait 100\ntap Enter\nwait 100\ntap Down\n"
      "tap Del\nwait 200\ntap Enter\nwait 200\n"  // "no"
      "tap Del\nwait 200\ntap Right\ntap Left\ntap Enter\nwait 200\n"
      "tap Del\nwait 200\ntap Right\ntap Enter\nwait 1000\n");
  capture panel(t);
  // This Esc closes the error panel only; the list stays open and needs another one.
  t = keys_at(t, "tap Esc\nwait 300\n");
  capture after(t);
  run_modal(keys_at(t, "tap Esc\n"), load_dialog);
  // The hook points to a local object, so it is taken out before that goes out of scope.
  pc::set_host(nullptr);
  chmod(host("RO.QZX").c_str(), 0644);

  EXPECT_TRUE(std::filesystem::exists(host("RO.QZX")));
  EXPECT_EQ(panel.at(69, 69), 0);
  EXPECT_EQ(panel.at(75, 92), 24);
  EXPECT_EQ(bell.bells, 1);
  expect_list_box(list, 0, 1);  // the list unchanged, the highlight still on RO
  EXPECT_TRUE(same_area(*after.page, 71, 107, 234, 159));
}

TEST_F(LoadDialog, ListsPlainDirectoriesAndTabGoesBackToPageImageFiles) {
  std::filesystem::create_directory(host("SUB"));
  std::filesystem::create_directory(host("D.EXT"));  // "*" leaves out names with an extension
  for (const char* name : {"A.QZX", "B.PCX", "E.PCX", "C.TXT"})
    harness::write_file(host(name), "1");
  pc::ns_t t = harness::keys("wait 100\ntap Right\ntap Enter\nwait 100\n");
  capture pcx(t);
  t = keys_at(t, "tap Tab\nwait 100\n");
  capture format(t);
  run_modal(keys_at(t, "tap Enter\nwait 100\ntap Esc\n"), load_dialog);

  select_draw_page(2);
  draw_rect(192, 164, 224, 171, 24, 1, op_copy);
  draw_number3(2, 192, 164, 2, op_transparent);
  select_draw_page(1);
  EXPECT_TRUE(same_area(*pcx.page, 192, 164, 224, 171));
  EXPECT_EQ(format.at(110, 83), 26);  // ".qzx" raised again
  EXPECT_EQ(format.at(162, 83), 24);  // ".pcx" flat
  // Going back to the format choice empties the list box: only its background colour is left.
  for (int y = 107; y <= 159; y++)
    for (int x = 71; x <= 234; x++) ASSERT_EQ(format.at(x, y), 18) << x << "," << y;
  // These are the entries read by the last Enter, now for .qzx: directories first, then files cut
  // at the dot. B, E and C.TXT do not match, and D.EXT is left out.
  ASSERT_EQ(listing.count, 3);
  EXPECT_STREQ(listing.entry[0].name, "..");
  EXPECT_STREQ(listing.entry[1].name, "SUB");
  EXPECT_STREQ(listing.entry[2].name, "A");
  EXPECT_STREQ(listing.entry[2].info, "1");
  EXPECT_EQ(listing.files, 1);
}

TEST_F(LoadDialog, DelOnFilesOnlyAndWhileHeld) {
  // Both files share the base name X, so the deletion must add the extension of the chosen format
  // to hit the right one.
  harness::write_file(host("X.QZX"), "qzx");
  harness::write_file(host("X.PCX"), "pcx");
  // The checkered sheet gives 40 here, as 44 / 8 + 114 / 8 = 5 + 14 is odd. An open delete dialog
  // puts 0 there instead.
  const int outside = sheet[114 * 320 + 44];  // the delete dialog's outline corner
  pc::clear_tone_log();
  pc::ns_t t = harness::keys("wait 100\ntap Right\ntap Enter\nwait 100\ntap Del\nwait 200\n");
  capture on_dir(t);  // ".": nothing opens
  t = keys_at(t, "tap Down\npress Del\nwait 200\ntap Esc\nwait 200\n");
  capture held(t);  // Del still held: open again
  t = keys_at(t, "release Del\nwait 50\ntap Esc\nwait 200\n");
  capture closed(t);
  t = keys_at(t, "tap Del\nwait 200\n");
  capture asking(t);
  run_modal(keys_at(t, "tap Right\ntap Enter\nwait 300\ntap Esc\n"), load_dialog);

  EXPECT_EQ(on_dir.at(44, 114), outside);
  EXPECT_EQ(held.at(44, 114), 0);
  EXPECT_EQ(closed.at(44, 114), outside);
  // The text is drawn transparently, so the raised panel has to lie beneath it for the compared
  // pixels to match.
  select_draw_page(2);
  draw_raised(45, 115, 275, 155);
  draw_text("X.PCX", 168, 120, 2, op_transparent);
  select_draw_page(1);
  EXPECT_TRUE(same_area(*asking.page, 168, 120, 215, 126));
  EXPECT_FALSE(std::filesystem::exists(host("X.PCX")));
  EXPECT_TRUE(std::filesystem::exists(host("X.QZX")));
  EXPECT_TRUE(harness::same_page(snapshot(1), sheet));
  // A 2000 Hz tone before each opening: twice while held, once more.
  std::vector<long> tones;
  // Rounds to the nearest hundred, so a tone slightly off the nominal pitch, from 1950 to just
  // below 2050 Hz, counts as 2000.
  for (const pc::tone& tone : pc::tone_log()) tones.push_back(std::lround(tone.hz / 100) * 100);
  EXPECT_EQ(tones, std::vector<long>(3, 2000));
}

TEST_F(LoadDialog, FailedLoadTakesTheNameAndReportsTheFailure) {
  harness::write_file(host("BROKEN.QZX"), std::string(500, 'b'));  // ends in the palette
  load_palette(test_palette(6).data());
  strcpy(file_name, "OLDNAME");
  unsaved = 1;
  set_marks();
  bell_counter bell;
  pc::set_host(&bell);
  pc::ns_t t = harness::keys(
      "wait 100\ntap Enter\nwait 100\ntap Down\ntap Enter\nwait 500\n"
      "tap Enter\ntap Space\nwait 100\n");  // only Esc closes the error panel
  capture panel(t);
  int16_t did = 0;
  // A single Esc ends both the panel and load_dialog: unlike a refused deletion, a failed load
  // does not return to the list.
  run_modal(keys_at(t, "tap Esc\n"), [&] { did = load_dialog(); });
  pc::set_host(nullptr);
  EXPECT_EQ(panel.at(69, 69), 0);
  EXPECT_EQ(panel.at(75, 92), 24);
  EXPECT_EQ(bell.bells, 1);
  // The name changes although the read failed, while the unsaved flag, palette and page stay as
  // they were.
  EXPECT_STREQ(file_name, "BROKEN");
  EXPECT_EQ(unsaved, 1);
  // A read was tried and failed: reported, so the sheet editor empties its marks.
  EXPECT_NE(did, 0);
  EXPECT_NE(did, dialog_closed);
  EXPECT_EQ(dac(), test_palette(6));
  EXPECT_TRUE(harness::same_page(snapshot(1), sheet));
}

TEST_F(LoadDialog, NoMemoryNoDialog) {
  harness::write_file(host("X.QZX"), "x");
  bell_counter bell;
  pc::set_host(&bell);
  {
    // Without a key to close them, each returns only because it never opened.
    memory_hold hold(0);
    run_modal(pc::now(), load_dialog);
    // Starts at 1 so that the 0 checked below can only come from delete_dialog.
    uint16_t deleted = 1;
    run_modal(pc::now(), [&] { deleted = delete_dialog(format_qzx, "X"); });
    EXPECT_EQ(deleted, 0);
    run_modal(pc::now(), [] { error_panel("[ file load error ]", 92); });
  }
  pc::set_host(nullptr);
  // The error panel rings once when it opens, so silence confirms that it did not.
  EXPECT_EQ(bell.bells, 0);
  EXPECT_TRUE(std::filesystem::exists(host("X.QZX")));
  EXPECT_TRUE(harness::same_page(snapshot(1), sheet));
}

TEST_F(LoadDialog, EditorExitPutsTheStartDirectoryBack) {
  std::filesystem::create_directory(host("SUB"));
  const std::vector<entry> top = dos_listing("*.qzx");
  // Drives the whole editor from start-up to Alt+X, not load_dialog alone, because the directory
  // is checked after the exit.
  std::string script = "wait 4000\ntap P\nwait 500\ntap L\nwait 300\ntap Enter\nwait 200\n" +
                       times(index_of(top, "SUB"), "tap Down") +
                       "tap Enter\nwait 300\ntap Esc\nwait 300\ntap Esc\nwait 500\n"
                       "press Alt\ntap X\nrelease Alt\nwait 1000\n";
  EXPECT_EQ(harness::run(script), 0);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir->path));
}

}  // namespace

// The interface files at start-up: the title wait, and the fatal exit when a
// file is missing. The font directory is empty, so the files are looked up
// in the DOS current directory, a fresh host directory per test.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "platform/vga.h"
#include "shell/dialogs.h"
#include "shell/program.h"
#include "shell/session.h"
#include "support/screen_fixture.h"

using namespace screen;

namespace {

constexpr pc::ns_t ms = 1'000'000;

struct Interface : ::testing::Test {
  harness::temp_dir dir;
  capture cap;

  void SetUp() override { start({}); }
  void start(const pc::machine_config& cfg) {
    session s;
    s.machine = cfg;
    s.font_dir_host = dir.path.c_str();
    s.host = &cap;
    ASSERT_EQ(session_begin(s), session_ready);
    set_graphics_mode();
    install_keyboard();
  }
  void TearDown() override { pc::set_host(nullptr); }

  void provide(const char* name) {
    harness::write_file(dir.path + "/" + name,
                        harness::read_file(harness::font_dir_host() + "/" + name));
  }
  // The exit status of load_interface, or -1 when it returns.
  int load() {
    try {
      load_interface();
    } catch (const pc::program_exit& e) {
      return e.status;
    }
    return -1;
  }
  uint8_t tick() { return pc::peekb(0x40, 0x6C); }
};

TEST_F(Interface, MissingTitleFileEndsTheProgramBeforeTheGlyphFileIsTried) {
  provide("QZX31.FNT");
  EXPECT_EQ(load(), 255);
  EXPECT_EQ(cap.out, "\aQZX31TIT.FNT Load Error...\n");
  EXPECT_FALSE(pc::g_vga.graphics);  // back in text mode
  EXPECT_TRUE(dos::get_break());
  EXPECT_NE(pc::get_vector(9), &keyboard_isr);
}

TEST_F(Interface, MissingGlyphFileEndsTheProgramAfterTheTitle) {
  provide("QZX31TIT.FNT");
  EXPECT_EQ(load(), 255);
  EXPECT_EQ(cap.out, "\aQZX31.FNT Load Error...\n");
  EXPECT_GE(tick(), 50);  // the title was waited for as usual
  EXPECT_FALSE(pc::g_vga.graphics);
  EXPECT_TRUE(dos::get_break());
  EXPECT_NE(pc::get_vector(9), &keyboard_isr);
}

TEST_F(Interface, AWholeRunWithoutTheFilesExitsWith255) {
  pc::set_host(nullptr);
  replay::options opt;
  opt.font_dir = dir.path;
  EXPECT_EQ(harness::run("wait 5000\n", opt), 255);
}

// A key typed during the title ends the wait and stays in the BIOS buffer;
// one still held from before the title (without typematic repeat), or a
// shift key alone, does not end it.
TEST_F(Interface, TitleWaitEndsOnAKeyInTheBuffer) {
  provide("QZX31TIT.FNT");
  provide("QZX31.FNT");
  pc::schedule(pc::now() + 300 * ms, [] { pc::key_event(sc_a, false, true); });
  EXPECT_EQ(load(), -1);
  EXPECT_LT(tick(), 50);
  EXPECT_EQ(peek_key() & 0xFF, 'a');
  EXPECT_EQ(cap.out, "");
  bool sheet_loaded = false;
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 288; x++) sheet_loaded |= pc::page_pixel(font_page, x, y) != 0;
  EXPECT_TRUE(sheet_loaded);
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 320; x += 3) ASSERT_EQ(pc::page_pixel(0, x, y), 0);  // title cleared
}

TEST_F(Interface, EarlierKeysAndShiftAloneDoNotCutTheTitleShort) {
  provide("QZX31TIT.FNT");
  provide("QZX31.FNT");
  pc::machine_config cfg;
  cfg.typematic = false;
  start(cfg);
  pc::key_event(sc_a, false, true);
  pc::run_until(pc::now() + 50 * ms);
  pc::schedule(pc::now() + 300 * ms, [] { pc::key_event(sc_lshift, false, true); });
  EXPECT_EQ(load(), -1);
  EXPECT_GE(tick(), 50);
  EXPECT_EQ(peek_key(), 0);
  EXPECT_EQ(key_down[sc_a], 1);
}

}  // namespace

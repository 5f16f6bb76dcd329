// The editor's keyboard handler chained to the BIOS handler: the key table,
// the one-key BIOS buffer, the Left Shift query and the buffer wrappers.
#include "base/keyboard.h"

#include <gtest/gtest.h>

#include "base/state.h"
#include "platform/machine.h"
#include "shell/program.h"

namespace {

constexpr pc::ns_t ms = 1'000'000;

void idle(pc::ns_t t) { pc::run_until(pc::now() + t); }

void key(const char* name, bool down) {
  uint8_t code;
  bool ext;
  ASSERT_TRUE(pc::key_by_name(name, &code, &ext)) << name;
  pc::key_event(code, ext, down);
}
void press(const char* name) {
  key(name, true);
  idle(10 * ms);
}
void release(const char* name) {
  key(name, false);
  idle(10 * ms);
}

struct Keyboard : ::testing::Test {
  void start(bool typematic) {
    pc::machine_config cfg;
    cfg.typematic = typematic;
    pc::machine_reset(cfg);
    editor_reset();
    install_keyboard();
  }
  void SetUp() override { start(true); }
};

TEST_F(Keyboard, ReadKeyGivesCharacterTwiceOrScanCode) {
  struct {
    const char* key;
    uint16_t value;
  } cases[] = {{"A", 0x6161},  {"F1", 0x3B00},      {"Enter", 0x0D0D}, {"Esc", 0x1B1B},
               {"Up", 0x4800}, {"GreyDel", 0x5300}, {"Space", 0x2020}};
  for (auto& c : cases) {
    press(c.key);
    EXPECT_EQ(peek_key(), c.value) << c.key;
    EXPECT_EQ(read_key(), c.value) << c.key;
    EXPECT_EQ(peek_key(), 0) << c.key;
    release(c.key);
  }
}

TEST_F(Keyboard, ReadKeyWaitsForTheNextKey) {
  pc::schedule(pc::now() + 200 * ms, [] { pc::key_event(0x3C, false, true); });
  EXPECT_EQ(read_key(), 0x3C00);
}

TEST_F(Keyboard, TableFollowsPressAndRelease) {
  press("A");
  EXPECT_EQ(key_down[sc_a], 1);
  release("A");
  EXPECT_EQ(key_down[sc_a], 0);
}

TEST_F(Keyboard, BufferHoldsOnlyTheLastKeyAndItsReleaseEmptiesIt) {
  press("A");
  press("B");
  EXPECT_EQ(peek_key(), 0x6262);
  EXPECT_EQ(read_key(), 0x6262);
  EXPECT_EQ(peek_key(), 0);
  press("C");
  release("C");
  EXPECT_EQ(peek_key(), 0);  // the release emptied the buffer
  press("LShift");           // modifiers store nothing, but still empty the buffer
  EXPECT_EQ(key_down[sc_lshift], 1);
  EXPECT_EQ(peek_key(), 0);
}

TEST_F(Keyboard, PressAndReleaseBetweenTwoPollsLeaveTheFlagClear) {
  EXPECT_EQ(key_down[sc_space], 0);
  key("Space", true);
  key("Space", false);
  idle(5 * ms);
  EXPECT_EQ(key_down[sc_space], 0);
}

TEST_F(Keyboard, GreyKeysShareTheirKeypadTwinsFlag) {
  press("Up");
  press("GreyUp");
  EXPECT_EQ(key_down[sc_up], 1);
  release("GreyUp");
  EXPECT_EQ(key_down[sc_up], 0);  // though keypad Up is still held
  press("RAlt");
  EXPECT_EQ(key_down[sc_alt], 1);
}

TEST_F(Keyboard, PrefixBytesClearFlags96And97) {
  key_down[96] = 1;
  key_down[97] = 1;
  press("GreyLeft");
  EXPECT_EQ(key_down[96], 0);
  EXPECT_EQ(key_down[97], 1);
  EXPECT_EQ(key_down[sc_left], 1);
}

TEST_F(Keyboard, LeftShiftUpIgnoresRightShift) {
  EXPECT_EQ(left_shift_up(), 1);
  press("RShift");
  EXPECT_EQ(left_shift_up(), 1);
  press("LShift");
  EXPECT_EQ(left_shift_up(), 0);
  release("LShift");
  EXPECT_EQ(left_shift_up(), 1);
}

TEST_F(Keyboard, TypematicRepeatSetsAConsumedFlagAgain) {
  press("Right");
  key_down[sc_right] = 0;  // a loop consumes the press
  idle(400 * ms);
  EXPECT_EQ(key_down[sc_right], 0);
  idle(200 * ms);
  EXPECT_EQ(key_down[sc_right], 1);
  key_down[sc_right] = 0;
  idle(100 * ms);
  EXPECT_EQ(key_down[sc_right], 1);
}

TEST_F(Keyboard, WithoutTypematicAConsumedFlagStaysClear) {
  start(false);
  press("Right");
  key_down[sc_right] = 0;
  idle(2000 * ms);
  EXPECT_EQ(key_down[sc_right], 0);
}

TEST_F(Keyboard, FlushEmptiesTheBuffer) {
  press("K");
  flush_keyboard();
  EXPECT_EQ(peek_key(), 0);
}

TEST(KeyboardVector, InstallChainsAndRemoveRestores) {
  pc::machine_reset();
  editor_reset();
  pc::isr_t bios = pc::get_vector(9);
  ASSERT_NE(bios, nullptr);
  install_keyboard();
  EXPECT_EQ(pc::get_vector(9), &keyboard_isr);
  remove_keyboard();
  EXPECT_EQ(pc::get_vector(9), bios);
  key("A", true);  // the BIOS alone now: the table no longer follows
  idle(10 * ms);
  EXPECT_EQ(key_down[sc_a], 0);
  EXPECT_EQ(peek_key(), 0x6161);
}

}  // namespace

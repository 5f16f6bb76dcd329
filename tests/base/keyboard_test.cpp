// The editor's keyboard handler chained to the BIOS handler: the key table,
// the one-key BIOS buffer, the Left Shift query and the buffer wrappers.
#include "base/keyboard.h"

#include <gtest/gtest.h>

#include "base/state.h"
#include "platform/machine.h"
#include "shell/program.h"

namespace {

// Sends simulated key events to a machine with the editor's handler installed, then looks at the
// key_down table, the buffer behind peek_key and read_key, and the helpers that consume flags or
// wait. A bare key call only posts an event; press and release also let 10 ms of virtual time
// pass, so that the handler has run before the test looks. Times are in nanoseconds. The vector
// test stays outside the fixture, because it needs the interrupt vector as it was before the
// handler went in.
constexpr pc::ns_t ms = 1'000'000;

void idle(pc::ns_t t) { pc::run_until(pc::now() + t); }

// An unknown name ends only this helper, before an event could go out with an unset code; the
// calling test runs on, marked as failed.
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
  // Kept apart from SetUp so that a test can start over with typematic repeat off. The handler
  // goes in last, on the machine that was just reset.
  void start(bool typematic) {
    pc::machine_config cfg;
    cfg.typematic = typematic;
    pc::machine_reset(cfg);
    editor_reset();
    install_keyboard();
  }
  void SetUp() override { start(true); }
};

// A key with a character gives its ASCII code in both bytes, so A without Shift is 0x6161. A key
// without one gives its scan code in the high byte and 0 in the low, as F1 does with 0x3B00.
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
  // The buffer is empty when read_key is called, so it must let virtual time run on for 200 ms
  // until this press arrives.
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
  // A is still unread here. One read then gives B and leaves nothing, so A was replaced and not
  // queued.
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
  // Uses key and not press, because press would let 10 ms go by and the table could be seen with
  // the flag set.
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

// The grey key sends the prefix 0xE0 first. Without its top bit that is 0x60 = 96, so it acts on
// the table like the release of key 96. Flag 97 would belong to 0xE1, which this key does not
// send, and keeps its 1.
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

// The key rules: a used key's flag is cleared; a stepped key's only while
// Left Shift is up; on_press and on_step act only while the flag is set.
int actions = 0;
// The rules in the table below are plain function pointers whose lambdas cannot capture, so the
// count is a global that is set to 0 before each case.
void count_action() { actions++; }

TEST_F(Keyboard, KeyRulesClearFlagsAsTheySay) {
  struct {
    bool shift;
    void (*rule)();
    int actions;
    bool flag_after;
  } cases[] = {
      {false, [] { key_used(sc_up); }, 0, false},
      {true, [] { key_used(sc_up); }, 0, false},
      {false,
       [] {
         keys_used({sc_down, sc_up});
       },
       0, false},
      {false, [] { step_used(sc_up); }, 0, false},
      {true, [] { step_used(sc_up); }, 0, true},
      {false, [] { on_press(sc_up, count_action); }, 1, false},
      {true, [] { on_press(sc_up, count_action); }, 1, false},
      {false, [] { on_step(sc_up, count_action); }, 1, false},
      {true, [] { on_step(sc_up, count_action); }, 1, true},
  };
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(i);
    if (cases[i].shift) press("LShift");
    key_down[sc_up] = 1;
    actions = 0;
    cases[i].rule();
    EXPECT_EQ(actions, cases[i].actions);
    EXPECT_EQ(key_down[sc_up].v, cases[i].flag_after ? 1 : 0);
    if (cases[i].shift) release("LShift");
  }
  // With the flag clear nothing acts.
  key_down[sc_up] = 0;
  actions = 0;
  on_press(sc_up, count_action);
  on_step(sc_up, count_action);
  EXPECT_EQ(actions, 0);
}

// repeat_wait pauses only while Left Shift is held, pass_wait only while it
// is up.
TEST_F(Keyboard, WaitsFollowLeftShift) {
  for (bool shift : {false, true}) {
    SCOPED_TRACE(shift);
    if (shift) press("LShift");
    pc::ns_t t = pc::now();
    repeat_wait(10000);
    const pc::ns_t repeat_took = pc::now() - t;
    t = pc::now();
    pass_wait(10000);
    const pc::ns_t pass_took = pc::now() - t;
    // Comparing with the flag checks both directions at once: the full 10,000 loop passes must go
    // by when a wait is due, and less time when it is not.
    EXPECT_EQ(repeat_took >= 10000 * pc::cost::loop, shift);
    EXPECT_EQ(pass_took >= 10000 * pc::cost::loop, !shift);
    if (shift) release("LShift");
  }
}

TEST_F(Keyboard, TypematicRepeatSetsAConsumedFlagAgain) {
  press("Right");
  key_down[sc_right] = 0;  // a loop consumes the press
  // With the 10 ms inside press this is 410 ms after the key went down, still before the first
  // repeat; 200 ms later, at 610 ms, the repeat must have come.
  idle(400 * ms);
  EXPECT_EQ(key_down[sc_right], 0);
  idle(200 * ms);
  EXPECT_EQ(key_down[sc_right], 1);
  key_down[sc_right] = 0;
  idle(100 * ms);
  EXPECT_EQ(key_down[sc_right], 1);
}

TEST_F(Keyboard, WithoutTypematicAConsumedFlagStaysClear) {
  // Replaces the machine that SetUp started with repeat on.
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

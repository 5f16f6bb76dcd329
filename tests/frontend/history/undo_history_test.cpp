// The step rules of the undo history, driven by hand: a small state that the
// test changes between rests, keys as the editor would take them.
#include "frontend/history/undo_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using history::outcome;
using history::undo_history;

constexpr size_t size = 64;
constexpr uint8_t key_a = 0x1E, key_b = 0x30, key_shift = 0x2A;

// The editor's state as the history sees it; `written` counts the undos
// and redos put back.
struct fake_editor : undo_history::source {
  std::vector<uint8_t> state;
  int written = 0;
  explicit fake_editor(size_t n = size) : state(n, 0) {}
  void read(int16_t, uint8_t* into) override { std::memcpy(into, state.data(), state.size()); }
  void write(const uint8_t* from) override {
    std::memcpy(state.data(), from, state.size());
    written++;
  }
};

struct session {
  fake_editor ed;
  undo_history h{size};
  int16_t where = undo_history::main_place;

  session() { rest(); }  // the first rest: where history starts
  std::vector<outcome> rest() { return h.rest(where, ed); }
  // One tap whose press sets byte `at` to `v`, with the rests around it.
  void tap(uint8_t key, size_t at, uint8_t v) {
    h.key(key, false, true);
    ed.state[at] = v;
    rest();
    h.key(key, false, false);
    rest();
  }
  outcome ask(bool redo) {
    h.ask(redo);
    std::vector<outcome> o = rest();
    EXPECT_EQ(o.size(), 1u);
    return o.empty() ? outcome::nothing_to_undo : o[0];
  }
};

TEST(UndoHistory, EachKeyIsAStepAndUndoGivesTheStateBefore) {
  session s;
  EXPECT_EQ(s.ask(false), outcome::nothing_to_undo);
  EXPECT_EQ(s.ask(true), outcome::nothing_to_redo);
  std::vector<std::vector<uint8_t>> states{s.ed.state};
  for (int i = 0; i < 5; i++) {
    s.tap(i % 2 ? key_a : key_b, size_t(i * 7), uint8_t(i + 1));
    states.push_back(s.ed.state);
  }
  EXPECT_EQ(s.h.undo_depth(), 5u);
  for (int i = 4; i >= 0; i--) {
    EXPECT_EQ(s.ask(false), outcome::undone);
    EXPECT_EQ(s.ed.state, states[size_t(i)]) << i;
  }
  EXPECT_EQ(s.ask(false), outcome::nothing_to_undo);
  for (int i = 1; i <= 5; i++) {
    EXPECT_EQ(s.ask(true), outcome::redone);
    EXPECT_EQ(s.ed.state, states[size_t(i)]) << i;
  }
  EXPECT_EQ(s.ask(true), outcome::nothing_to_redo);
}

TEST(UndoHistory, KeysThatChangeNothingMakeNoStep) {
  session s;
  s.tap(key_shift, 0, 0);
  s.tap(key_a, 0, 0);
  EXPECT_EQ(s.h.undo_depth(), 0u);
  for (int i = 0; i < 3; i++) s.rest();
  EXPECT_FALSE(s.h.wants_rest());  // looks stop once nothing changes
}

TEST(UndoHistory, AHeldKeysRepeatsAreOneStep) {
  session s;
  s.h.key(key_a, false, true);
  for (size_t i = 0; i < 10; i++) {
    s.h.key(key_a, false, true);  // a repeat: the key is down already
    s.ed.state[i] = 9;
    s.rest();
    EXPECT_TRUE(s.h.wants_rest());  // looked at while held
  }
  s.h.key(key_a, false, false);
  s.rest();
  EXPECT_EQ(s.h.undo_depth(), 1u);
  EXPECT_EQ(s.ask(false), outcome::undone);
  EXPECT_EQ(s.ed.state, std::vector<uint8_t>(size, 0));
}

TEST(UndoHistory, ADialogIsOneStepAndAnUndoAskedInItWaitsForItsEnd) {
  session s;
  s.tap(key_a, 0, 1);
  std::vector<uint8_t> before = s.ed.state;
  // Keys typed in a dialog: no rest until it closes.
  for (uint8_t k : {key_b, key_a, key_b}) {
    s.h.key(k, false, true);
    s.ed.state[k % size]++;
    s.h.key(k, false, false);
  }
  s.h.ask(false);
  EXPECT_EQ(s.rest(), std::vector<outcome>{outcome::undone});
  EXPECT_EQ(s.ed.state, before);
  EXPECT_EQ(s.h.undo_depth(), 1u);
  EXPECT_EQ(s.h.redo_depth(), 1u);
}

TEST(UndoHistory, ANewChangeDropsTheRedoBranch) {
  session s;
  s.tap(key_a, 0, 1);
  s.tap(key_b, 1, 2);
  EXPECT_EQ(s.ask(false), outcome::undone);
  s.tap(key_a, 2, 3);
  EXPECT_EQ(s.h.redo_depth(), 0u);
  EXPECT_EQ(s.ask(true), outcome::nothing_to_redo);
  EXPECT_EQ(s.ask(false), outcome::undone);
  EXPECT_EQ(s.ask(false), outcome::undone);
  EXPECT_EQ(s.ed.state, std::vector<uint8_t>(size, 0));
}

TEST(UndoHistory, TheNestedPlaceHasItsStepsAndIsOneStepAfterwards) {
  session s;
  s.tap(key_a, 0, 1);
  std::vector<uint8_t> at_entry_key = s.ed.state;
  // P: the nested place (the sheet editor) starts; its entry changes state.
  s.h.key(key_b, false, true);
  s.ed.state[1] = 5;
  s.where = undo_history::nested_place;
  s.rest();
  s.h.key(key_b, false, false);
  std::vector<uint8_t> entry = s.ed.state;
  s.tap(key_a, 2, 6);
  s.tap(key_b, 3, 7);
  EXPECT_EQ(s.h.undo_depth(), 2u);
  EXPECT_EQ(s.ask(false), outcome::undone);
  EXPECT_EQ(s.ask(false), outcome::undone);
  EXPECT_EQ(s.ed.state, entry);
  EXPECT_EQ(s.ask(false), outcome::nothing_to_undo);  // not past the entry
  s.tap(key_a, 4, 8);
  // Esc: back on the main place, where the visit is one step.
  s.h.key(key_shift, false, true);
  s.ed.state[1] = 0;
  s.where = undo_history::main_place;
  s.rest();
  std::vector<uint8_t> after = s.ed.state;
  EXPECT_FALSE(s.h.nested());
  EXPECT_EQ(s.h.undo_depth(), 2u);
  EXPECT_EQ(s.ask(false), outcome::undone);
  EXPECT_EQ(s.ed.state, at_entry_key);
  EXPECT_EQ(s.ask(true), outcome::redone);
  EXPECT_EQ(s.ed.state, after);
}

TEST(UndoHistory, AThousandStepsBackWithinTheBudget) {
  constexpr size_t big = 300'000;  // about the editor's state
  fake_editor ed(big);
  undo_history h(big, 15u << 20);
  h.rest(0, ed);
  std::mt19937 rng(7);
  std::vector<uint8_t> first = ed.state;
  for (int i = 0; i < 1200; i++) {
    uint8_t key = uint8_t(0x10 + i % 20);
    h.key(key, false, true);
    // A stamp's worth of change: 32 rows of 32 bytes somewhere.
    size_t at = rng() % (big - 32 * 320);
    for (size_t r = 0; r < 32; r++)
      for (size_t c = 0; c < 32; c++) ed.state[at + r * 320 + c] = uint8_t(rng());
    h.rest(0, ed);
    h.key(key, false, false);
  }
  EXPECT_EQ(h.undo_depth(), 1200u);
  EXPECT_LE(h.memory(), size_t(15u << 20));
  for (int i = 0; i < 1200; i++) h.ask(false);
  h.rest(0, ed);
  EXPECT_EQ(ed.state, first);
}

TEST(UndoHistory, TheOldestStepsGoWhenTheBudgetIsFull) {
  constexpr size_t big = 100'000;
  fake_editor ed(big);
  undo_history h(big, 1u << 20);
  h.rest(0, ed);
  std::mt19937 rng(3);
  std::vector<std::vector<uint8_t>> states;
  for (int i = 0; i < 40; i++) {  // each a whole page of noise: about 100 KB a step
    h.key(uint8_t(0x10 + i % 2), false, true);
    for (uint8_t& b : ed.state) b = uint8_t(rng());
    h.rest(0, ed);
    h.key(uint8_t(0x10 + i % 2), false, false);
    states.push_back(ed.state);
  }
  EXPECT_LE(h.memory(), size_t(1u << 20));
  size_t depth = h.undo_depth();
  EXPECT_GT(depth, 5u);
  EXPECT_LT(depth, 40u);
  for (size_t i = 0; i < depth; i++) h.ask(false);
  h.rest(0, ed);
  EXPECT_EQ(ed.state, states[40 - depth - 1]);
}

TEST(UndoHistoryDelta, AppliedEitherWayGivesTheOther) {
  std::mt19937 rng(11);
  const size_t n = 70'000;
  for (int changed : {1, 9, 300, 5000, 70000}) {  // the last: the XOR bytes are noise
    std::vector<uint8_t> a(n), b;
    for (uint8_t& v : a) v = uint8_t(rng() % 4);  // compressible, as pictures are
    b = a;
    for (int i = 0; i < changed; i++) b[rng() % n] ^= uint8_t(1 + rng() % 255);
    history::delta d = history::delta::between(a.data(), b.data(), n);
    std::vector<uint8_t> x = a;
    d.apply(x.data(), n);
    EXPECT_EQ(x, b) << changed;
    d.apply(x.data(), n);
    EXPECT_EQ(x, a) << changed;
    if (changed <= 5000) {
      EXPECT_LT(d.bytes(), n / 2) << changed;
    }
  }
  std::vector<uint8_t> same(n, 3);
  EXPECT_TRUE(history::delta::between(same.data(), same.data(), n).empty());
}

}  // namespace

// The undo history of a front end: the editor's whole state as one block of
// bytes, looked at where the editor rests, and the steps between those looks
// kept as what changed (XOR runs, deflated when large), not as whole states.
//
// A step is what one key press did: a press of a key that is not down opens
// a new step, and what its repeats (presses of a key already down) and the
// releases do after it joins that step. Looks are wanted after every key
// event until three in a row show no change, and while a key is held. A
// dialog never rests, so everything done in it is one step with the key that
// opened it. The sheet editor rests at a place of its own: its steps are kept
// apart while it runs (undo goes back to the state at entry, no further), and
// when the editor is back on the main screen the whole visit becomes one step
// there. An undo or redo asked for is done at the next rest, after that rest's
// own change is taken as a step (so one asked for in a dialog takes back what
// the dialog did).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace history {

// The changes from one state to another; applied to either, gives the other.
class delta {
 public:
  static delta between(const uint8_t* a, const uint8_t* b, size_t n);
  void apply(uint8_t* state, size_t n) const;
  bool empty() const { return data_.empty(); }
  size_t bytes() const { return data_.capacity() + sizeof *this; }

 private:
  std::vector<uint8_t> data_;               // runs: offset, length, XOR bytes (or deflated)
  [[maybe_unused]] bool deflated_ = false;  // (the browser build never deflates)
  [[maybe_unused]] uint32_t plain_size_ = 0;
};

enum class outcome { undone, redone, nothing_to_undo, nothing_to_redo };

class undo_history {
 public:
  // Reads and writes the editor's state at a rest.
  struct source {
    virtual ~source() = default;
    virtual void read(int16_t where, uint8_t* into) = 0;
    virtual void write(const uint8_t* from) = 0;
  };

  // `where` values of the rests (rest_main and rest_sheet of the editor): the
  // main screen and the nested place (the sheet editor), whose steps fold
  // into one when the main place comes back.
  static constexpr int16_t main_place = 0, nested_place = 1;

  // The steps are kept within `budget_bytes` (the oldest go first), beside
  // three whole states.
  explicit undo_history(size_t state_size, size_t budget_bytes = default_budget);
  static constexpr size_t default_budget = 15u << 20;

  // A key event the editor took.
  void key(uint8_t code, bool extended, bool down);
  // Ctrl+Z (redo false) or Ctrl+Y: done at the next rest.
  void ask(bool redo) { asked_.push_back(redo); }
  // The next rest should call rest().
  bool wants_rest() const;
  // At a rest: takes the change since the last look, then does what was
  // asked, writing the state back when it moved. Returns what each asked
  // undo or redo came to, in order.
  std::vector<outcome> rest(int16_t where, source& src);

  size_t undo_depth() const { return levels_.empty() ? 0 : levels_.back().undo.size(); }
  size_t redo_depth() const { return levels_.empty() ? 0 : levels_.back().redo.size(); }
  size_t memory() const { return stored_; }
  bool nested() const { return levels_.size() > 1; }

 private:
  struct level {
    int16_t where;
    std::vector<delta> undo, redo;
  };
  void take_change(level& l);
  void push(level& l, delta d);
  void drop_redo(level& l);
  void keep_within_budget();
  size_t bytes_of(const std::vector<delta>& ds) const;

  size_t size_, budget_;
  std::vector<uint8_t> cur_, look_, outer_;  // outer_: the main place's state on entry
  std::vector<level> levels_;
  std::vector<bool> asked_;
  bool fresh_ = false;     // a new key press since the last step was taken
  bool merge_ok_ = false;  // the top step may still grow (no undo or redo since)
  int looks_left_ = 0;
  bool down_[2][128] = {};
  int held_ = 0;  // keys down that are not shift, Ctrl or Alt
  size_t stored_ = 0;
};

}  // namespace history

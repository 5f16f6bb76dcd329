// At the start, before the editor runs: the window's question about the
// unsaved work of an earlier run (over the picture of that work, as the quit
// question is drawn over the editor's) and its notices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/recovery/store.h"
#include "frontend/sdl/host.h"
#include "frontend/sdl/journal.h"
#include "frontend/sdl/keeper.h"
#include "frontend/sdl/overlay.h"
#include "frontend/sdl/window.h"
#include "shell/session.h"

namespace sdl_front {

// "Recover the unsaved work of DATE TIME?" (and, with `older` copies of
// other runs behind it, that they are kept for later): Recover (the
// default) or Discard, which asks once more before anything is deleted; Esc
// leaves the copies for another time.
class recover_question : public overlay {
 public:
  enum answer { open, recover, discard, later };
  explicit recover_question(std::string when, int older = 0)
      : when_(std::move(when)), older_(older) {}
  void draw(text_layer& layer) const override;
  bool key(overlay_key k) override;
  answer result() const { return result_; }

 private:
  std::string when_;
  int older_;
  bool confirming_ = false;     // the second question, before deleting
  bool second_chosen_ = false;  // the first button (Recover, Keep) is the default
  answer result_ = open;
};

// Lines of text in a box; any key closes it (`passive`: it is shown while
// the editor runs and says nothing of keys).
class notice : public overlay {
 public:
  explicit notice(const std::vector<std::string>& lines, bool passive = false);
  void draw(text_layer& layer) const override;
  bool key(overlay_key) override { return false; }

 private:
  std::vector<std::string> rows_;
  bool passive_;
};

enum class prompt_end { answered, closed, signalled, timed_out };
// Shows `o` over `picture` (320x200 0xRRGGBB) until it closes on a key, the
// window is asked to close, an end signal comes or, with timeout_ms >= 0,
// that time has passed.
prompt_end show_prompt(window& win, const uint32_t* picture, overlay& o, int timeout_ms = -1);

// The start's part of recovery: one warning when no copies can be kept, a
// line for each refused copy (on stderr and in the window: into *notices, for
// the window to show while the editor starts, when no question follows), then
// one question about the newest earlier run's copy: Recover takes it (into
// *out, and made this run's copy) and keeps the older ones for another start,
// Esc keeps them all, Discard deletes it and asks about the next. *journal
// gets the keys the recovered copy's journal holds (a cut or damaged
// journal's whole lines, and a line in the notice saying what was left out).
// -1 when the window was closed meanwhile, 128 + a signal's number when one
// came (the run ends, the copies stay); else 0.
int offer_recovery(window& win, recovery::store& store, recovery_keeper& keeper,
                   std::unique_ptr<session_state>* out, journal_keys* journal,
                   std::vector<std::string>* notices);

// After session_begin of a recovered run: the journal's key events are given
// at the virtual times they came at (after the resumed editor rests) and run
// at once, unseen, by the host; the keeper's new journal holds them again.
// Keys the journal leaves down are let go just after its end.
void replay_journal(const journal_keys& journal, window_host& host);

// "2026-12-21 08:42:07" in local time.
std::string local_time(int64_t seconds);

}  // namespace sdl_front

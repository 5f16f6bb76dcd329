// The tab's recovery copy while work is unsaved, kept in IndexedDB beside
// drive C: (recovery_pre.js), and the question at the next load of the page
// about the copies of tabs that are gone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "frontend/recovery/policy.h"
#include "shell/session.h"

extern "C" {
// The next stored copy no open tab owns, newest first: its bytes into buf
// (up to cap) and when it was taken, its length; -1 when there is none left.
int qzx_recovery_next(uint8_t* buf, int cap, double* taken_ms);
// The copy last handed out cannot be used: set aside, said on the page.
void qzx_recovery_refuse(const char* why);
// Asks over the picture: 1 recover, 0 discard (asked twice), 2 later.
int qzx_recovery_ask(double taken_ms);
// The copy last handed out goes (discarded, or recovered and adopted).
void qzx_recovery_forget();
// This tab's copy: stored, or removed.
void qzx_recovery_put(const uint8_t* bytes, int n);
void qzx_recovery_drop();
}

namespace web_front {

class page_keeper {
 public:
  page_keeper();
  // When the tab yields to the browser, and when it comes back with no key:
  // a copy is asked for as recovery::copy_policy says, so it never delays
  // the picture of a key.
  void idle();
  void quiet();
  // A key went to the editor: only keys change its state, and copies are
  // asked for until one equals the last.
  void key_seen() { policy_.key_seen(); }
  void adopt(const session_state& s);
  void clean_end();
  // The page's share asks for the sheet as a save would write it: taken at
  // the editor's next rest (the sheet editor's cursor and marks off), then
  // handed to the page (qzx_page_shared).
  void want_share() { share_wanted_ = true; }

 private:
  void store(const session_state& s);
  void request(bool quiet);
  std::unique_ptr<session_state> capture_, kept_;
  bool kept_valid_ = false, requested_ = false, seen_unsaved_ = false;
  bool share_wanted_ = false, share_pending_ = false;
  recovery::copy_policy policy_;
};

// The sheet of a copy as the editor saves it: a page image file.
std::vector<uint8_t> sheet_file(const session_state& s);

// The question for each stored copy of a closed tab, newest first: the
// recovered state, or null.
std::unique_ptr<session_state> offer_recovery(page_keeper& keeper);

}  // namespace web_front

// When a front end asks the editor for a recovery copy. Only keys change the
// editor's state, so nothing is asked while no key came since the copies
// last came out the same. After keys, a copy is asked for when a wait of the
// front end ends with no event (at most once a second), or, while keys keep
// coming, when the front end is about to wait (every 3 s), so a copy rarely
// meets the picture of a key. One request at a time. The clock is given, so
// tests run the policy in virtual time.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace recovery {

class copy_policy {
 public:
  using duration = std::chrono::nanoseconds;
  using clock = std::function<duration()>;
  static constexpr duration quiet_interval = std::chrono::milliseconds(1000);
  static constexpr duration busy_interval = std::chrono::milliseconds(3000);

  // The host's steady clock unless another is given.
  explicit copy_policy(clock now = {});

  // A key went to the editor.
  void key_seen() { changing_ = true; }
  // The front end is about to wait (quiet false), or a wait ended with no
  // event (quiet true): whether to ask for a copy now. A true answer is the
  // request, counted from now.
  bool should_ask(bool quiet);
  // The requested copy came: `same` when it equals the copy kept (settled:
  // nothing more is asked until the next key).
  void copy_came(bool same);
  // The requested copy is dropped unused (the work was saved meanwhile).
  void copy_dropped() { asking_ = false; }
  bool asking() const { return asking_; }

 private:
  clock now_;
  bool changing_ = false, asking_ = false;
  std::optional<duration> last_request_;
};

}  // namespace recovery

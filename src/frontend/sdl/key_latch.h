// Holds the window's key events back until the editor has seen the press
// before them and acted on it, so that keys typed back to back act as the
// same keys typed slowly. A tap whose press and release both arrive between
// two of the editor's polls still acts, exactly once. A press counts as seen
// when the editor reads its key_down flag while it is set, or takes the key
// from the BIOS buffer; a key the current mode never reads is let go after a
// while. The next press then waits until the editor, having read the
// keyboard again, waits (an idle polling round or a busy-wait): by then the
// key's action is done, a dialog it opened has emptied the keyboard buffer
// and waits for keys, and a release sent before has been seen. A second
// press of the same key also waits until the editor has cleared the key's
// flag after the first. Modifiers and releases never wait for the editor;
// the order of events is kept. A host repeat that finds an earlier press of
// the same key still held back replaces it: a held key never builds up a
// backlog that would go on acting after its release.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/machine.h"

namespace sdl_front {

class key_latch {
 public:
  // A host key event (`repeat`: the host's repeat of a held key); it reaches
  // the PC now or after the presses before it.
  void event(uint8_t code, bool extended, bool down, bool repeat, pc::ns_t now);
  // From the machine's host hooks.
  void seen_word(const pc::polled_word* word);
  void seen_bios_key(uint8_t code);
  void cleared_word(const pc::polled_word* word);
  // A release of the key that the host lost: it goes in after the key's last
  // press still held back, or next.
  void lost_release(uint8_t code, bool extended);
  // The machine waits (host_hooks::halt); true when a key went in.
  bool machine_waits(pc::ns_t now);
  // Lets a press go once nothing has looked at it for a while.
  void tick(pc::ns_t now);
  // Sends everything still held (focus lost).
  void flush();
  // Events are held back (tick() will let them go in time).
  bool holding() const { return !queue_.empty(); }
  // A press went to the PC that the editor has not seen yet.
  bool press_unseen() const { return waiting_; }
  // True once after a press went to the PC whose key_down flag was clear:
  // a press the editor has yet to act on (a repeat of a key whose flag is
  // still set changes nothing it reads).
  bool take_fresh_press() {
    bool f = fresh_press_;
    fresh_press_ = false;
    return f;
  }

 private:
  struct key_event {
    uint8_t code;
    bool extended, down;
  };
  void send_ready(pc::ns_t now);
  void seen(uint8_t code);

  std::deque<key_event> queue_;
  bool fresh_press_ = false;
  bool waiting_ = false;  // a press was sent and not seen yet
  uint8_t waiting_code_ = 0;
  pc::ns_t waiting_since_ = 0;
  // The press was seen; the next one waits until the editor waits after
  // reading the keyboard once more than it had when it saw it.
  bool settling_ = false;
  uint64_t settling_polls_ = 0;
  pc::ns_t settling_since_ = 0;
  // A key seen but maybe not yet acted on: its next press waits until the
  // editor clears its flag (or a moment passes), else the clear that ends
  // the first action would swallow it.
  bool acting_[128] = {};
  pc::ns_t acting_since_[128] = {};
};

}  // namespace sdl_front

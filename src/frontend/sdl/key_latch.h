// Holds the window's key events back until the editor has seen the press
// before them, so that a tap whose press and release both arrive between two
// of the editor's polls still acts, exactly once. A press counts as seen when
// the editor reads its key_down flag while it is set, or takes the key from
// the BIOS buffer; a key the current mode never reads is let go after a
// while. A second press of the same key also waits until the editor has
// cleared the key's flag after the first. Modifiers and releases never wait;
// the order of events is kept.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/machine.h"

namespace sdl_front {

class key_latch {
 public:
  // A host key event; it reaches the PC now or after the presses before it.
  void event(uint8_t code, bool extended, bool down, pc::ns_t now);
  // From the machine's host hooks.
  void seen_word(const pc::polled_word* word);
  void seen_bios_key(uint8_t code);
  void cleared_word(const pc::polled_word* word);
  // Lets a press go once nothing has looked at it for a while.
  void tick(pc::ns_t now);
  // Sends everything still held (focus lost).
  void flush();

 private:
  struct key_event {
    uint8_t code;
    bool extended, down;
  };
  void send_ready(pc::ns_t now);
  void seen(uint8_t code);

  std::deque<key_event> queue_;
  bool waiting_ = false;  // a press was sent and not seen yet
  uint8_t waiting_code_ = 0;
  pc::ns_t waiting_since_ = 0;
  // A key seen but maybe not yet acted on: its next press waits until the
  // editor clears its flag (or a moment passes), else the clear that ends
  // the first action would swallow it.
  bool acting_[128] = {};
  pc::ns_t acting_since_[128] = {};
};

}  // namespace sdl_front

#include "frontend/sdl/key_latch.h"

#include "base/keyboard.h"

namespace sdl_front {

namespace {

// A press no one reads in this mode holds the keys after it this long.
constexpr pc::ns_t give_up = 250'000'000;
// A seen key its mode does not clear lets its next press go after this long.
constexpr pc::ns_t act_time = 30'000'000;
// Work after a seen key that never comes back to waiting (none of the
// editor's does) lets the next press go after this long.
constexpr pc::ns_t settle_limit = 2'000'000'000;

bool is_modifier(uint8_t code) {
  switch (code) {
    case 0x1D:  // Ctrl
    case 0x2A:  // left Shift
    case 0x36:  // right Shift
    case 0x38:  // Alt
    case 0x3A:  // Caps Lock
    case 0x45:  // Num Lock
    case 0x46:  // Scroll Lock
      return true;
  }
  return false;
}

}  // namespace

void key_latch::event(uint8_t code, bool extended, bool down, bool repeat, pc::ns_t now) {
  if (repeat) {
    // The newest event of this key decides: when it is a press still held
    // back, this repeat stands in its place.
    for (auto i = queue_.rbegin(); i != queue_.rend(); ++i) {
      if (i->code != code || i->extended != extended) continue;
      if (i->down) return;
      break;
    }
  }
  queue_.push_back({code, extended, down});
  send_ready(now);
}

void key_latch::lost_release(uint8_t code, bool extended) {
  auto at = queue_.begin();
  for (auto i = queue_.begin(); i != queue_.end(); ++i)
    if (i->down && i->code == code && i->extended == extended) at = i + 1;
  queue_.insert(at, {code, extended, false});
}

void key_latch::send_ready(pc::ns_t now) {
  while (!waiting_ && !queue_.empty()) {
    key_event e = queue_.front();
    if (e.down && settling_ && !is_modifier(e.code)) return;
    if (e.down && acting_[e.code]) {
      if (now < acting_since_[e.code] + act_time) return;
      acting_[e.code] = false;
    }
    queue_.pop_front();
    if (e.down && !key_down[e.code & 0x7F].v) fresh_press_ = true;
    pc::key_event_soon(e.code, e.extended, e.down);
    if (e.down && !is_modifier(e.code)) {
      waiting_ = true;
      waiting_code_ = e.code;
      waiting_since_ = now;
    }
  }
}

// Only once the controller has handed over every byte: before that the flag
// may still be set by an earlier press of the same key.
void key_latch::seen(uint8_t code) {
  if (!waiting_ || code != waiting_code_ || !pc::keyboard_idle()) return;
  waiting_ = false;
  acting_[code & 0x7F] = true;
  acting_since_[code & 0x7F] = pc::now();
  settling_ = true;
  settling_polls_ = pc::key_polls();
  settling_since_ = pc::now();
  send_ready(pc::now());
}

bool key_latch::machine_waits(pc::ns_t now) {
  if (!settling_ || pc::key_polls() <= settling_polls_) return false;
  settling_ = false;
  size_t before = queue_.size();
  send_ready(now);
  return queue_.size() != before;
}

void key_latch::cleared_word(const pc::polled_word* word) {
  if (word < key_down || word >= key_down + 128) return;
  int code = int(word - key_down);
  if (!acting_[code]) return;
  acting_[code] = false;
  send_ready(pc::now());
}

void key_latch::seen_word(const pc::polled_word* word) {
  if (word >= key_down && word < key_down + 128) seen(uint8_t(word - key_down));
}

void key_latch::seen_bios_key(uint8_t code) { seen(code); }

void key_latch::tick(pc::ns_t now) {
  if (waiting_ && now >= waiting_since_ + give_up) waiting_ = false;
  if (settling_ && now >= settling_since_ + settle_limit) settling_ = false;
  send_ready(now);
}

void key_latch::flush() {
  waiting_ = false;
  settling_ = false;
  for (bool& a : acting_) a = false;
  while (!queue_.empty()) {
    key_event e = queue_.front();
    queue_.pop_front();
    pc::key_event_soon(e.code, e.extended, e.down);
  }
}

}  // namespace sdl_front

// The keyboard and its controller: host key events become scan code set 1
// bytes, sent one per IRQ 1 through port 60h; the held key repeats by itself
// (typematic). Port 61h carries the speaker gate and the keyboard acknowledge.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/devices.h"

namespace pc {

namespace {

constexpr ns_t byte_gap = 1'000'000;  // about 1 ms between bytes on the wire
constexpr uint8_t prefix_e0 = 0xE0;

enum : uint8_t {
  status_output_full = 0x01,
  status_system = 0x04,
  status_unlocked = 0x10,
};

struct controller_state {
  machine_config cfg;
  std::deque<uint8_t> queue;  // bytes waiting to be sent
  bool sending = false;       // a delivery event is scheduled
  uint8_t output = 0;         // the byte latched in port 60h
  bool output_full = false;
  uint8_t port61 = 0;
  // Typematic: the last key pressed, and a generation that cancels stale
  // repeat events when the key goes up or another key goes down.
  uint8_t repeat_code = 0;
  bool repeat_extended = false;
  bool repeat_held = false;
  uint64_t repeat_gen = 0;
  int soon = 0;  // events of key_event_soon not yet taken
};

controller_state kbc;

void deliver();

void start_sending(ns_t at) {
  if (kbc.sending || kbc.queue.empty()) return;
  kbc.sending = true;
  schedule(at, deliver);
}

// Latch the next byte and interrupt. Like a real controller it holds the
// next byte back until the previous one has been read.
void deliver() {
  kbc.sending = false;
  if (kbc.queue.empty()) return;
  if (!kbc.output_full) {
    kbc.output = kbc.queue.front();
    kbc.queue.pop_front();
    kbc.output_full = true;
    raise_irq(1);
  }
  start_sending(now() + byte_gap);
}

void send(uint8_t code, bool extended) {
  if (extended) kbc.queue.push_back(prefix_e0);
  kbc.queue.push_back(code);
  start_sending(now());
}

void repeat(uint64_t gen) {
  if (gen != kbc.repeat_gen || !kbc.repeat_held) return;
  send(kbc.repeat_code, kbc.repeat_extended);
  schedule(now() + ns_t(kbc.cfg.typematic_rate_ms) * 1'000'000, [gen] { repeat(gen); });
}

}  // namespace

void kbd_reset(const machine_config& cfg) {
  kbc = controller_state{};
  kbc.cfg = cfg;
}

uint8_t kbd_in(uint16_t port) {
  switch (port) {
    case 0x60:
      kbc.output_full = false;
      return kbc.output;
    case 0x61:
      return kbc.port61;
    case 0x64:
      return uint8_t(status_system | status_unlocked | (kbc.output_full ? status_output_full : 0));
  }
  return 0xFF;
}

void kbd_out(uint16_t port, uint8_t v) {
  if (port != 0x61) return;  // keyboard commands (60h, 64h) are accepted and ignored
  uint8_t old = kbc.port61;
  kbc.port61 = v & 0x7F;  // bit 7 acknowledges the keyboard; it does not stick
  if ((old ^ v) & 0x03) speaker_gate_changed(kbc.port61);
}

bool keyboard_idle() { return kbc.queue.empty() && !kbc.output_full && kbc.soon == 0; }

void key_event_soon(uint8_t scancode, bool extended, bool down) {
  kbc.soon++;
  schedule(now() + 1, [scancode, extended, down] {
    kbc.soon--;
    key_event(scancode, extended, down);
  });
}

void key_event(uint8_t scancode, bool extended, bool down) {
  scancode &= 0x7F;
  host().key_taken(scancode, extended, down);
  send(down ? scancode : uint8_t(scancode | 0x80), extended);
  bool is_repeat_key = scancode == kbc.repeat_code && extended == kbc.repeat_extended;
  if (down) {
    kbc.repeat_gen++;
    kbc.repeat_code = scancode;
    kbc.repeat_extended = extended;
    kbc.repeat_held = true;
    if (kbc.cfg.typematic) {
      uint64_t gen = kbc.repeat_gen;
      schedule(now() + ns_t(kbc.cfg.typematic_delay_ms) * 1'000'000, [gen] { repeat(gen); });
    }
  } else if (is_repeat_key) {
    kbc.repeat_gen++;
    kbc.repeat_held = false;
  }
}

namespace {

struct key_name_entry {
  const char* name;
  uint8_t code;
  bool extended;
};

constexpr key_name_entry key_names[] = {
    {"Esc", 0x01, false},       {"Minus", 0x0C, false},  {"Equals", 0x0D, false},
    {"Backspace", 0x0E, false}, {"Tab", 0x0F, false},    {"Enter", 0x1C, false},
    {"LCtrl", 0x1D, false},     {"LShift", 0x2A, false}, {"RShift", 0x36, false},
    {"Alt", 0x38, false},       {"Space", 0x39, false},  {"Home", 0x47, false},
    {"Up", 0x48, false},        {"PgUp", 0x49, false},   {"Left", 0x4B, false},
    {"Right", 0x4D, false},     {"End", 0x4F, false},    {"Down", 0x50, false},
    {"PgDn", 0x51, false},      {"Ins", 0x52, false},    {"Del", 0x53, false},
    {"RAlt", 0x38, true},       {"RCtrl", 0x1D, true},   {"GreyEnter", 0x1C, true},
    {"F11", 0x57, false},       {"F12", 0x58, false},
};

// The letters in the order of their scan codes, row by row.
constexpr const char* letter_rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr uint8_t letter_row_start[] = {0x10, 0x1E, 0x2C};

bool same_name(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; i++)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return i == a.size() && !b[i];
}

// The cursor block keys have a grey (E0) twin.
bool has_grey_twin(uint8_t code) {
  return code >= 0x47 && code <= 0x53 && code != 0x4A && code != 0x4C && code != 0x4E;
}

// Characters `from` to the end are all of a class, and there are 1 to `most`.
bool all_of(const std::string& s, size_t from, size_t most, int (*is)(int)) {
  if (s.size() <= from || s.size() - from > most) return false;
  for (size_t i = from; i < s.size(); i++)
    if (!is(uint8_t(s[i]))) return false;
  return true;
}

}  // namespace

bool key_by_name(const std::string& name, uint8_t* scancode, bool* extended) {
  for (const key_name_entry& k : key_names) {
    if (same_name(name, k.name)) {
      *scancode = k.code;
      *extended = k.extended;
      return true;
    }
  }
  if (name.size() > 4 && same_name(name.substr(0, 4), "Grey")) {
    uint8_t code;
    bool ext;
    std::string rest = name.substr(4);
    bool by_code = rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X');
    if (!key_by_name(rest, &code, &ext) || ext || !(by_code || has_grey_twin(code))) return false;
    *scancode = code;
    *extended = true;
    return true;
  }
  *extended = false;
  if (name.size() == 1) {
    char c = char(std::toupper(uint8_t(name[0])));
    if (c >= '1' && c <= '9') return *scancode = uint8_t(0x02 + (c - '1')), true;
    if (c == '0') return *scancode = 0x0B, true;
    for (int r = 0; r < 3; r++)
      for (int i = 0; letter_rows[r][i]; i++)
        if (letter_rows[r][i] == c) return *scancode = uint8_t(letter_row_start[r] + i), true;
    return false;
  }
  if ((name[0] == 'F' || name[0] == 'f') && all_of(name, 1, 3, ::isdigit)) {
    long n = std::strtol(name.c_str() + 1, nullptr, 10);
    if (n >= 1 && n <= 10) return *scancode = uint8_t(0x3B + n - 1), true;
    return false;
  }
  if (name[0] == '0' && (name[1] == 'x' || name[1] == 'X') && all_of(name, 2, 2, ::isxdigit)) {
    long n = std::strtol(name.c_str() + 2, nullptr, 16);
    if (n >= 1 && n <= 0x7F) return *scancode = uint8_t(n), true;
  }
  return false;
}

std::string key_name(uint8_t scancode, bool extended) {
  scancode &= 0x7F;
  for (const key_name_entry& k : key_names)
    if (k.code == scancode && k.extended == extended) return k.name;
  char hex[12];
  if (extended) {
    if (has_grey_twin(scancode)) return "Grey" + key_name(scancode, false);
    std::snprintf(hex, sizeof hex, "Grey0x%02X", scancode);
    return hex;
  }
  for (int r = 0; r < 3; r++)
    for (int i = 0; letter_rows[r][i]; i++)
      if (letter_row_start[r] + i == scancode) return std::string(1, letter_rows[r][i]);
  if (scancode >= 0x02 && scancode <= 0x0A) return std::string(1, char('1' + scancode - 0x02));
  if (scancode == 0x0B) return "0";
  if (scancode >= 0x3B && scancode <= 0x44) return "F" + std::to_string(scancode - 0x3B + 1);
  std::snprintf(hex, sizeof hex, "0x%02X", scancode);
  return hex;
}

}  // namespace pc

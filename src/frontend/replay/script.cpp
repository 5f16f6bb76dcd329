// The script language of qzx-replay: one command a line, turned into key
// events and snapshots at offsets of virtual time.
#include <cctype>
#include <cstdint>
#include <sstream>

#include "frontend/replay/replay.h"
#include "platform/machine.h"

namespace replay {

namespace {

constexpr pc::ns_t ms = 1'000'000;
constexpr pc::ns_t default_hold_ms = 60;
constexpr pc::ns_t after_tap_ms = 60;
constexpr uint64_t max_ms = 1'000'000'000;  // about 11 days; keeps offsets far from overflow

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(uint8_t(s[b]))) b++;
  while (e > b && std::isspace(uint8_t(s[e - 1]))) e--;
  return s.substr(b, e - b);
}

// Ten characters are enough for max_ms and keep v far below the 64-bit limit; 9999999999 still
// reaches the test after the loop and fails there. *out is left alone on failure.
bool parse_ms(const std::string& s, pc::ns_t* out) {
  if (s.empty() || s.size() > 10) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (!std::isdigit(uint8_t(c))) return false;
    v = v * 10 + uint64_t(c - '0');
  }
  if (v > max_ms) return false;
  *out = v * ms;
  return true;
}

// Builds the action list of one script while keeping its clock.
struct builder {
  script* s;
  pc::ns_t t = 0;

  // Records the event at the present clock without moving it, so press and release lines with no
  // wait between them fall at the same instant.
  void key(action::kind k, uint8_t code, bool ext) {
    action a;
    a.what = k;
    a.at = t;
    a.scancode = code;
    a.extended = ext;
    s->actions.push_back(a);
  }
  // Shift goes down before the key and up after it, so the key is struck and let go while shifted.
  // `hold` is in nanoseconds. A shifted tap at 0 held for 60 ms has both presses at 0 and both
  // releases at 60, and leaves the clock at 120.
  void tap(uint8_t code, bool ext, pc::ns_t hold, bool shifted) {
    uint8_t shift = 0;
    bool shift_ext = false;
    pc::key_by_name("LShift", &shift, &shift_ext);
    if (shifted) key(action::press, shift, shift_ext);
    key(action::press, code, ext);
    t += hold;
    key(action::release, code, ext);
    if (shifted) key(action::release, shift, shift_ext);
    t += after_tap_ms * ms;
  }
  void file(action::kind k, const std::string& name) {
    action a;
    a.what = k;
    a.at = t;
    a.file = name;
    s->actions.push_back(a);
  }
};

// One line without its comment; "" when it is fine, else what is wrong.
std::string parse_line(const std::string& line, builder& b) {
  size_t sp = 0;
  while (sp < line.size() && !std::isspace(uint8_t(line[sp]))) sp++;
  std::string cmd = line.substr(0, sp);
  std::string rest = trim(line.substr(sp));

  auto key_of = [](const std::string& name, uint8_t* code, bool* ext) {
    return !name.empty() && name.find_first_of(" \t") == std::string::npos &&
           pc::key_by_name(name, code, ext);
  };
  uint8_t code = 0;
  bool ext = false;

  if (cmd == "wait") {
    pc::ns_t d;
    if (!parse_ms(rest, &d)) return "wait needs a number of milliseconds";
    b.t += d;
  } else if (cmd == "press" || cmd == "release") {
    if (!key_of(rest, &code, &ext)) return "unknown key '" + rest + "'";
    b.key(cmd == "press" ? action::press : action::release, code, ext);
  } else if (cmd == "tap") {
    std::string name = rest, hold_text;
    size_t blank = rest.find_first_of(" \t");
    if (blank != std::string::npos) {
      name = rest.substr(0, blank);
      hold_text = trim(rest.substr(blank));
    }
    pc::ns_t hold = default_hold_ms * ms;
    if (!key_of(name, &code, &ext)) return "unknown key '" + name + "'";
    // Without a second word the default hold stays. Text after the number fails too, as in 'tap A
    // 100 x', since parse_ms() accepts no blanks.
    if (!hold_text.empty() && !parse_ms(hold_text, &hold))
      return "tap takes a key and an optional number of milliseconds";
    b.tap(code, ext, hold, false);
  } else if (cmd == "type") {
    if (rest.empty()) return "type needs text";
    // Spaces at the ends are already trimmed; those inside are typed. Each character is a full tap
    // of 120 ms, so 'type Ab' moves the clock by 240 ms, with shift held for the A.
    for (char c : rest) {
      std::string name = c == ' ' ? "Space" : std::string(1, c);
      if (!std::isalnum(uint8_t(c)) && c != ' ') return std::string("cannot type '") + c + "'";
      if (!pc::key_by_name(name, &code, &ext)) return std::string("cannot type '") + c + "'";
      b.tap(code, ext, default_hold_ms * ms, std::isupper(uint8_t(c)) != 0);
    }
  } else if (cmd == "shot" || cmd == "dump") {
    if (rest.empty()) return cmd + " needs a file name";
    b.file(cmd == "shot" ? action::shot : action::dump, rest);
  } else {
    return "unknown command '" + cmd + "'";
  }
  return "";
}

}  // namespace

bool parse(const std::string& text, script* out, std::string* error) {
  script s;
  builder b{&s};
  std::istringstream in(text);
  std::string raw;
  for (int n = 1; std::getline(in, raw); n++) {
    // A '#' starts a comment anywhere in the line, even inside a file name. trim() also takes off
    // the carriage return of a CRLF file.
    std::string line = trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    std::string what = parse_line(line, b);
    if (!what.empty()) {
      if (error) *error = "line " + std::to_string(n) + ": " + what;
      return false;
    }
  }
  // The length is the final clock, so waits count even at the end: 'wait 3000' then 'tap Right'
  // gives 3120 ms. *out is set only after the whole text has parsed, so a failed parse leaves it
  // as it was.
  s.length = b.t;
  *out = std::move(s);
  return true;
}

}  // namespace replay

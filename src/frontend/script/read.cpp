// The script language of qzx-replay read: one command a line, turned into
// key events and snapshots at offsets of virtual time.
#include <cctype>
#include <cstdint>
#include <sstream>
#include <vector>

#include "frontend/script/script.h"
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

// A time of day in a recording: milliseconds with up to six decimals (ns).
bool parse_time(const std::string& s, pc::ns_t* out) {
  size_t dot = s.find('.');
  std::string whole = s.substr(0, dot),
              fraction = dot == std::string::npos ? "" : s.substr(dot + 1);
  pc::ns_t t;
  if (!parse_ms(whole, &t)) return false;
  if (dot != std::string::npos && (fraction.empty() || fraction.size() > 6)) return false;
  pc::ns_t ns = 0;
  for (size_t i = 0; i < 6; i++) {
    char c = i < fraction.size() ? fraction[i] : '0';
    if (!std::isdigit(uint8_t(c))) return false;
    ns = ns * 10 + pc::ns_t(c - '0');
  }
  *out = t + ns;
  return true;
}

bool parse_number(const std::string& s, uint64_t most, uint64_t* out) {
  if (s.empty() || s.size() > 20) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (!std::isdigit(uint8_t(c))) return false;
    uint64_t d = uint64_t(c - '0');
    if (v > (most - d) / 10) return false;
    v = v * 10 + d;
  }
  *out = v;
  return true;
}

// The words of a line.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

constexpr uint32_t max_memory_kb = 640;
constexpr uint64_t max_typematic_ms = 10'000;

// A file or directory: as written, or in double quotes with a quote inside
// doubled; false when a quote is not closed or something follows it.
bool parse_path(const std::string& rest, std::string* out) {
  if (rest.empty() || rest[0] != '"') {
    *out = rest;
    return !rest.empty();
  }
  std::string p;
  size_t i = 1;
  for (; i < rest.size(); i++) {
    if (rest[i] != '"') {
      p += rest[i];
    } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
      p += '"';
      i++;
    } else {
      break;
    }
  }
  if (i >= rest.size() || i + 1 != rest.size() || p.empty()) return false;
  *out = p;
  return true;
}

// Where a line's comment starts: at the first '#' outside double quotes.
size_t comment_start(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); i++) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return i;
  }
  return std::string::npos;
}

// Builds the action list of one script while keeping its clock.
struct builder {
  script* s;
  pc::ns_t t = 0;
  bool timed = false;  // a line that runs at a time has come
  int ended_at = 0;    // the line of an end or exit
  int first = 0;       // the first line that is not blank or a comment

  void key(action::kind k, uint8_t code, bool ext) {
    action a;
    a.what = k;
    a.at = t;
    a.scancode = code;
    a.extended = ext;
    s->actions.push_back(a);
  }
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

// The settings a recording states before its first timed line.
std::string parse_setting(const std::string& cmd, const std::string& rest, builder& b) {
  script& s = *b.s;
  std::vector<std::string> w = words(rest);
  uint64_t n = 0, m = 0;
  if (cmd == "memory") {
    if (w.size() != 1 || !parse_number(w[0], max_memory_kb, &n))
      return "memory takes 0 to 640 (KB)";
    s.memory_kb = uint32_t(n);
  } else if (cmd == "typematic") {
    if (w.size() == 1 && w[0] == "off") {
      s.typematic = false;
    } else if (w.size() == 2 && parse_number(w[0], max_typematic_ms, &n) && n > 0 &&
               parse_number(w[1], max_typematic_ms, &m) && m > 0) {
      s.typematic = true;
      s.typematic_delay_ms = uint32_t(n);
      s.typematic_rate_ms = uint32_t(m);
    } else {
      return "typematic takes 'off' or a delay and a rate in milliseconds";
    }
  } else if (cmd == "font-dir" || cmd == "directory") {
    if (!parse_path(rest, &(cmd == "font-dir" ? s.font_dir : s.directory)))
      return cmd + " needs a DOS path (in quotes, closed, when it holds a '#')";
  }
  return "";
}

bool is_setting(const std::string& cmd) {
  return cmd == "memory" || cmd == "typematic" || cmd == "font-dir" || cmd == "directory";
}

std::string parse_command(const std::string& line, builder& b, int n);

// One line without its comment; "" when it is fine, else what is wrong.
std::string parse_line(const std::string& line, builder& b, int n) {
  size_t sp = 0;
  while (sp < line.size() && !std::isspace(uint8_t(line[sp]))) sp++;
  std::string cmd = line.substr(0, sp);
  std::string rest = trim(line.substr(sp));
  if (cmd == "version") {
    uint64_t v = 0;
    if (n != b.first) return "the version comes first";
    if (!parse_number(rest, 1000, &v) || v == 0) return "version needs a number";
    if (v > newest_version)
      return "a version " + rest + " script needs a newer qzx-replay (this one reads 1 and 2)";
    b.s->version = int(v);
    return "";
  }
  if (is_setting(cmd)) {
    if (b.timed) return cmd + " is a setting: it comes before the first timed line";
    return parse_setting(cmd, rest, b);
  }
  if (b.ended_at) return "the session ended on line " + std::to_string(b.ended_at);
  b.timed = true;
  if (cmd == "at") {
    size_t blank = rest.find_first_of(" \t");
    std::string when = rest.substr(0, blank), what;
    if (blank != std::string::npos) what = trim(rest.substr(blank));
    pc::ns_t t;
    if (!parse_time(when, &t)) return "at needs a time in milliseconds (up to 6 decimals)";
    if (t < b.t) return "time goes backwards: " + when + " ms is before the line above";
    b.t = t;
    return what.empty() ? "" : parse_command(what, b, n);
  }
  return parse_command(line, b, n);
}

std::string parse_command(const std::string& line, builder& b, int n) {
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
    if (!hold_text.empty() && !parse_ms(hold_text, &hold))
      return "tap takes a key and an optional number of milliseconds";
    b.tap(code, ext, hold, false);
  } else if (cmd == "type") {
    if (rest.empty()) return "type needs text";
    for (char c : rest) {
      std::string name = c == ' ' ? "Space" : std::string(1, c);
      if (!std::isalnum(uint8_t(c)) && c != ' ') return std::string("cannot type '") + c + "'";
      if (!pc::key_by_name(name, &code, &ext)) return std::string("cannot type '") + c + "'";
      b.tap(code, ext, default_hold_ms * ms, std::isupper(uint8_t(c)) != 0);
    }
  } else if (cmd == "shot" || cmd == "dump") {
    std::string name;
    if (!parse_path(rest, &name))
      return cmd + " needs a file name (in quotes, closed, when it holds a '#')";
    b.file(cmd == "shot" ? action::shot : action::dump, name);
  } else if (cmd == "disk-free") {
    std::vector<std::string> w = words(rest);
    action a;
    a.what = action::disk_free;
    a.at = b.t;
    if (w.size() != 2 || !parse_number(w[0], ~uint64_t(0), &a.free_bytes) ||
        !parse_number(w[1], ~uint64_t(0), &a.total_bytes) || a.free_bytes > a.total_bytes)
      return "disk-free takes the free and the total bytes";
    b.s->actions.push_back(a);
  } else if (cmd == "copy") {
    if (!rest.empty()) return "copy takes nothing";
    action a;
    a.what = action::copy;
    a.at = b.t;
    b.s->actions.push_back(a);
  } else if (cmd == "end" || cmd == "exit") {
    uint64_t status = 0;
    if (!parse_number(rest, 255, &status)) return cmd + " takes an exit status (0 to 255)";
    b.ended_at = n;
    b.s->ended = {cmd == "end" ? ending::end : ending::exit, int(status), b.t, n};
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
  int last = 0;  // the last line read that is not blank or a comment (a version
                 // 2 script has one: its version)
  for (int n = 1; std::getline(in, raw); n++) {
    std::string line = trim(raw.substr(0, comment_start(raw)));
    if (line.empty()) continue;
    if (!b.first) b.first = n;
    // A recording is written a whole line at a time: a last line without
    // its newline is where the recorder was stopped (kill -9) mid-line.
    bool cut = s.version >= 2 && in.eof() && !text.empty() && text.back() != '\n';
    if (cut) {
      s.cut = "line " + std::to_string(n) + " is cut off ('" + line +
              "'): the recording was cut there; replayed up to line " + std::to_string(last);
      break;
    }
    std::string what = parse_line(line, b, n);
    if (!what.empty()) {
      if (error) *error = "line " + std::to_string(n) + ": " + what;
      return false;
    }
    last = n;
  }
  // A recording says how the session ended; one that does not was cut.
  if (s.version >= 2 && s.ended.how == ending::none && s.cut.empty())
    s.cut = "the recording has no end or exit line: it was cut after line " + std::to_string(last) +
            " (at " + ms_text(b.t) + " ms); replayed up to there";
  s.length = b.t;
  // Just past an exit the editor must have ended; an end ends the run itself.
  if (s.ended.how == ending::exit) s.length = s.ended.at + 1;
  *out = std::move(s);
  return true;
}

}  // namespace replay

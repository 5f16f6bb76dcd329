// The key table's lookups: host keys to PC keys, and the platform's names of
// the keys both ways.
#include "platform/keys.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/machine.h"

namespace pc {

// Translates host key identifiers and written names into PC keys, and PC keys back into names.
// Letters, digits and F1 to F10 are computed from their runs; other keys come from a search of
// key_rows. The two host lookups return a key with code 0 when nothing fits. key_by_name and
// key_name belong together: for codes 1 to 7Fh, a name the latter produces must read back as the
// same key, so a change to one needs the other checked.
pc_key key_of_usage(int usage) {
  if (usage >= usage_a && usage < usage_a + 26) return letter_key(char('A' + (usage - usage_a)));
  // The digits run from 1 to 9 with 0 last, so usage 39 picks index 9, which is '0'.
  if (usage >= usage_1 && usage < usage_1 + 10) return digit_key("1234567890"[usage - usage_1]);
  if (usage >= usage_f1 && usage < usage_f1 + 10) return f_key(1 + (usage - usage_f1));
  // Usage 0 marks a row without a host key, so it must not match, or it would return F11.
  for (const key_row& r : key_rows)
    if (usage > 0 && r.usage == usage) return r.key;
  return {};
}

pc_key key_of_code(std::string_view code) {
  // "KeyA".."KeyZ", "Digit0".."Digit9", "F1".."F10".
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return letter_key(code[3]);
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return digit_key(code[5]);
  if (code.size() == 2 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9')
    return f_key(code[1] - '0');
  if (code == "F10") return f_key(10);
  // Rows without a browser code hold null, which must be tested before the comparison.
  for (const key_row& r : key_rows)
    if (r.code && code == r.code) return r.key;
  return {};
}

namespace {

bool same_name(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; i++)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  // Both strings must end together, otherwise "Up" would match the start of a longer name.
  return i == a.size() && !b[i];
}

// The cursor block keys have a grey (E0) twin.
bool has_grey_twin(uint8_t code) {
  // The gaps are keypad minus, 5 and plus, which lie inside the range but have no grey twin.
  return code >= 0x47 && code <= 0x53 && code != 0x4A && code != 0x4C && code != 0x4E;
}

// Characters `from` to the end are all of a class, and there are 1 to `most`.
bool all_of(const std::string& s, size_t from, size_t most, int (*is)(int)) {
  // The length is checked first, since the unsigned subtraction would wrap for a shorter string.
  if (s.size() <= from || s.size() - from > most) return false;
  for (size_t i = from; i < s.size(); i++)
    if (!is(uint8_t(s[i]))) return false;
  return true;
}

}  // namespace

bool key_by_name(const std::string& name, uint8_t* scancode, bool* extended) {
  for (const key_row& r : key_rows) {
    if (r.name && same_name(name, r.name)) {
      *scancode = r.key.code;
      *extended = r.key.extended;
      return true;
    }
  }
  if (name.size() > 4 && same_name(name.substr(0, 4), "Grey")) {
    uint8_t code;
    bool ext;
    std::string rest = name.substr(4);
    bool by_code = rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X');
    // The rest is looked up as a plain key: "GreyUp" finds Up, 48h, and returns it extended. An
    // extended result is refused, which rules out "GreyGreyUp" and "GreyRCtrl". Without a twin
    // only the numeric form passes, so "Grey0x35" works and "GreyA" does not.
    if (!key_by_name(rest, &code, &ext) || ext || !(by_code || has_grey_twin(code))) return false;
    *scancode = code;
    *extended = true;
    return true;
  }
  *extended = false;
  if (name.size() == 1) {
    char c = char(std::toupper(uint8_t(name[0])));
    pc_key k = c >= '0' && c <= '9' ? digit_key(c) : letter_key(c);
    if (k.code) *scancode = k.code;
    return k.code != 0;
  }
  if ((name[0] == 'F' || name[0] == 'f') && all_of(name, 1, 3, ::isdigit)) {
    long n = std::strtol(name.c_str() + 1, nullptr, 10);
    // F11 and F12 were already found in the table, so numbers above 10 that arrive here name no
    // key.
    if (n >= 1 && n <= 10) return *scancode = f_key(int(n)).code, true;
    return false;
  }
  if (name[0] == '0' && (name[1] == 'x' || name[1] == 'X') && all_of(name, 2, 2, ::isxdigit)) {
    long n = std::strtol(name.c_str() + 2, nullptr, 16);
    // Bit 7 marks a release in scan code set 1, so a key's own code ends at 7Fh; 0 means no key.
    if (n >= 1 && n <= 0x7F) return *scancode = uint8_t(n), true;
  }
  return false;
}

std::string key_name(uint8_t scancode, bool extended) {
  scancode &= 0x7F;
  for (const key_row& r : key_rows)
    if (r.name && r.key == pc_key{scancode, extended}) return r.name;
  char hex[12];
  if (extended) {
    // The inner call is not extended, so the recursion ends after one step: 48h extended gives
    // "Grey" + "Up".
    if (has_grey_twin(scancode)) return "Grey" + key_name(scancode, false);
    std::snprintf(hex, sizeof hex, "Grey0x%02X", scancode);
    return hex;
  }
  for (char c = 'A'; c <= 'Z'; c++)
    if (letter_key(c).code == scancode) return std::string(1, c);
  for (char c = '0'; c <= '9'; c++)
    if (digit_key(c).code == scancode) return std::string(1, c);
  for (int n = 1; n <= 10; n++)
    if (f_key(n).code == scancode) return "F" + std::to_string(n);
  // Codes without a name, such as 27h, come out as "0x27", a form key_by_name accepts.
  std::snprintf(hex, sizeof hex, "0x%02X", scancode);
  return hex;
}

}  // namespace pc

// File names as messages show them (the same on every host).
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "convert/files.h"

namespace convert {

// One control byte anywhere gets the whole name quoted and escaped; otherwise it comes back as it
// is, even with quotes or backslashes in it. Bytes from 0x80 up pass through, so UTF-8 names stay
// readable.
std::string shown(const std::string& name) {
  bool plain = std::none_of(name.begin(), name.end(),
                            [](char c) { return uint8_t(c) < 0x20 || uint8_t(c) == 0x7F; });
  if (plain) return name;
  std::string s = "'";
  for (char c : name) {
    uint8_t u = uint8_t(c);
    if (c == '\n') {
      s += "\\n";
    } else if (c == '\t') {
      s += "\\t";
    } else if (c == '\\' || c == '\'') {
      s += std::string("\\") + c;
    } else if (u < 0x20 || u == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      s += hex;
    } else {
      s += c;
    }
  }
  return s + "'";
}

}  // namespace convert

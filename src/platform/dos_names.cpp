// DOS names of host names: the 8.3 test and the short aliases of the names
// that do not fit.
#include <cstdint>
#include <cstring>

#include "platform/dos_disk.h"

namespace dos::disk {

namespace {

bool valid_char(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

std::string keep_valid(const std::string& s) {
  std::string out;
  for (unsigned char c : s)
    if (valid_char(c)) out += char(c);
  return upper(out);
}

// The parts of a host name an alias keeps: the valid characters of its base
// and the first three of its extension, upper case.
void alias_parts(const std::string& host, std::string* base, std::string* ext) {
  size_t start = host.find_first_not_of('.');
  std::string name = start == std::string::npos ? "" : host.substr(start);
  size_t dot = name.rfind('.');
  *base = keep_valid(name.substr(0, dot));
  *ext = dot == std::string::npos ? "" : keep_valid(name.substr(dot + 1)).substr(0, 3);
  if (base->empty()) *base = "_";
}

// A 16-bit digest of the whole host name (FNV-1a, folded).
unsigned name_hash(const std::string& host) {
  uint32_t h = 2166136261u;
  for (unsigned char c : host) h = (h ^ c) * 16777619u;
  return (h ^ (h >> 16)) & 0xFFFF;
}

}  // namespace

// The n-th alias candidate of a host name: up to two characters of its base,
// four hex digits of the name's digest and "~n", so that the alias follows
// from the name alone and does not move when siblings come and go
// ("my drawings" -> "MY6D0A~1"). Only names with the same start, digest and
// extension compete for a number.
std::string alias_candidate(const std::string& host, int n) {
  std::string base, ext;
  alias_parts(host, &base, &ext);
  static const char hex[] = "0123456789ABCDEF";
  unsigned h = name_hash(host);
  std::string stem = base.substr(0, 2);
  for (int shift = 12; shift >= 0; shift -= 4) stem += hex[(h >> shift) & 0xF];
  std::string tail = "~" + std::to_string(n);
  std::string alias = stem.substr(0, 8 - tail.size()) + tail;
  if (!ext.empty()) alias += "." + ext;
  return alias;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

bool fits_83(const std::string& name) {
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  for (unsigned char c : base + ext)
    if (!valid_char(c)) return false;
  return true;
}

}  // namespace dos::disk

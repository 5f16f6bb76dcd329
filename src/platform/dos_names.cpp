// DOS names of host names: the 8.3 test and the short aliases of the names
// that do not fit.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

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

// The digest of the whole host name an alias carries: FNV-1a with a final
// avalanche, so that names alike (frame 1, frame 2, ...) clash no more often
// than random ones, as four base-36 digits (1,679,616 values).
constexpr uint32_t digest_values = 36 * 36 * 36 * 36;

uint32_t name_digest(const std::string& host) {
  uint32_t h = 2166136261u;
  for (unsigned char c : host) h = (h ^ c) * 16777619u;
  h = (h ^ (h >> 16)) * 0x85EBCA6Bu;
  h = (h ^ (h >> 13)) * 0xC2B2AE35u;
  return (h ^ (h >> 16)) % digest_values;
}

// When the host file was made, in ns since the epoch, where the file system
// records it; else 0.
int64_t birth_time(const std::string& path) {
#if defined(STATX_BTIME) && !defined(__EMSCRIPTEN__)
  struct statx sx {};
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 &&
      (sx.stx_mask & STATX_BTIME))
    return int64_t(sx.stx_btime.tv_sec) * 1'000'000'000 + sx.stx_btime.tv_nsec;
#else
  (void)path;
#endif
  return 0;
}

}  // namespace

// The n-th alias candidate of a host name: up to two characters of its base,
// four base-36 digits of the name's digest and "~n", so that the alias
// follows from the name alone and does not move when siblings come and go
// ("my drawings" -> "MYG2HE~1"). Only names with the same start, digest and
// extension compete for a number.
std::string alias_candidate(const std::string& host, int n) {
  std::string base, ext;
  alias_parts(host, &base, &ext);
  static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  uint32_t d = name_digest(host);
  std::string stem = base.substr(0, 2);
  char code[4];
  for (char& c : code) {
    c = digits[d % 36];
    d /= 36;
  }
  stem.append(std::rbegin(code), std::rend(code));
  std::string tail = "~" + std::to_string(n);
  std::string alias = stem.substr(0, 8 - tail.size()) + tail;
  if (!ext.empty()) alias += "." + ext;
  return alias;
}

void alias_order(const std::string& host_dir, std::vector<entry*>* names) {
  std::map<std::string, int> sharing;
  std::vector<std::string> first(names->size());
  for (size_t i = 0; i < names->size(); ++i)
    sharing[first[i] = alias_candidate((*names)[i]->host, 1)]++;
  struct key {
    std::string first;
    int64_t born;
    entry* e;
  };
  std::vector<key> keys;
  for (size_t i = 0; i < names->size(); ++i) {
    entry* e = (*names)[i];
    int64_t born = sharing[first[i]] > 1 ? birth_time(child(host_dir, e->host)) : 0;
    keys.push_back({first[i], born, e});
  }
  // Unknown birth times (0) go first among themselves, in byte order.
  std::stable_sort(keys.begin(), keys.end(), [](const key& a, const key& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.born < b.born;
  });
  for (size_t i = 0; i < keys.size(); ++i) (*names)[i] = keys[i].e;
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

bool names_device(const std::string& name) {
  std::string base = upper(name.substr(0, name.find('.')));
  for (const char* device : {"CON", "PRN", "AUX", "NUL"})
    if (base == device) return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

}  // namespace dos::disk

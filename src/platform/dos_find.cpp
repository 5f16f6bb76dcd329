// Directory searches (find first / find next): DOS wildcard matching of the
// last part of the pattern against 8.3 names and aliases, the attribute
// mask as DOS applies it, "." and ".." first outside the root. A search is a
// snapshot taken by find_first; find_t.reserved names its slot here.
#include <cstring>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_disk.h"

namespace dos {

using namespace disk;

namespace {

struct found {
  char name[13];
  uint8_t attrib;
  uint16_t time, date;
  uint32_t size;
};

struct search {
  uint32_t id = 0;  // 0: slot unused
  std::vector<found> items;
  size_t next = 0;
};

constexpr int max_searches = 16;
search g_searches[max_searches];
uint32_t g_last_id = 0;

// A name or pattern as the 11 characters of a directory entry: base padded
// to 8, extension padded to 3; "*" fills the rest of its field with "?".
void to_fcb(const std::string& s, char out[11]) {
  std::memset(out, ' ', 11);
  std::string base = s, ext;
  if (s != "." && s != "..") {
    size_t dot = s.find('.');
    base = s.substr(0, dot);
    if (dot != std::string::npos) ext = s.substr(dot + 1);
  }
  auto fill = [](const std::string& part, char* field, size_t len) {
    for (size_t i = 0; i < part.size() && i < len; ++i) {
      if (part[i] == '*') {
        std::memset(field + i, '?', len - i);
        return;
      }
      field[i] = part[i];
    }
  };
  fill(upper(base), out, 8);
  fill(upper(ext), out + 8, 3);
}

bool matches(const char pattern[11], const std::string& name) {
  char n[11];
  to_fcb(name, n);
  for (int i = 0; i < 11; ++i)
    if (pattern[i] != '?' && pattern[i] != n[i]) return false;
  return true;
}

// Ordinary files always; hidden, system and directory entries only when the
// mask asks for them.
bool mask_allows(uint8_t mask, uint8_t attrib) {
  return (attrib & (attr_hidden | attr_system | attr_directory) & ~mask) == 0;
}

found make(const std::string& name, const status& st) {
  found f{};
  std::strncpy(f.name, name.c_str(), 12);
  f.attrib = attributes(st);
  dos_time(st, &f.time, &f.date);
  f.size = st.is_dir ? 0 : st.size > UINT32_MAX ? UINT32_MAX : uint32_t(st.size);
  return f;
}

void put(const search& s, find_t* f) {
  const found& e = s.items[s.next];
  std::memset(f->reserved, 0, sizeof f->reserved);
  f->reserved[0] = uint8_t(&s - g_searches);
  std::memcpy(f->reserved + 1, &s.id, sizeof s.id);
  f->attrib = e.attrib;
  f->wr_time = e.time;
  f->wr_date = e.date;
  f->size = e.size;
  std::memcpy(f->name, e.name, sizeof f->name);
}

}  // namespace

void disk::reset_find() {
  for (search& s : g_searches) s = search{};
  g_last_id = 0;
}

int find_first(const char* pattern, uint8_t attr_mask, find_t* f) {
  charge();
  std::string p = pattern ? pattern : "";
  size_t cut = p.find_last_of("\\/");
  if (cut == std::string::npos && p.size() >= 2 && p[1] == ':') cut = 1;
  std::string dir = cut == std::string::npos ? "" : p.substr(0, cut + 1);
  std::string last = cut == std::string::npos ? p : p.substr(cut + 1);
  resolved r;
  if (resolve(dir.c_str(), &r) != ok || !r.exists || !r.is_dir) return err_path_not_found;
  if (last.empty() || attr_mask == attr_volume) return err_file_not_found;  // no volume label
  char fcb[11];
  to_fcb(last, fcb);

  std::vector<found> items;
  auto consider = [&](const std::string& name, const status& st) {
    if (matches(fcb, name) && mask_allows(attr_mask, attributes(st)))
      items.push_back(make(name, st));
  };
  if (!r.root) {
    status parent;
    host_fs::stat(child(r.host, ".."), &parent);
    consider(".", r.st);
    consider("..", parent);
  }
  for (const entry& e : list(r.host)) {
    status st;
    if (host_fs::stat(child(r.host, e.host), &st)) consider(e.dos, st);
  }
  if (items.empty()) return err_file_not_found;

  // Take a free slot, or else the one of the oldest search.
  search* slot = &g_searches[0];
  for (search& s : g_searches) {
    if (s.id == 0) {
      slot = &s;
      break;
    }
    if (s.id < slot->id) slot = &s;
  }
  *slot = search{++g_last_id, std::move(items), 0};
  put(*slot, f);
  return ok;
}

int find_next(find_t* f) {
  charge();
  uint32_t id;
  std::memcpy(&id, f->reserved + 1, sizeof id);
  if (f->reserved[0] >= max_searches) return err_no_more_files;
  search& s = g_searches[f->reserved[0]];
  if (id == 0 || s.id != id || s.next + 1 >= s.items.size()) {
    if (id != 0 && s.id == id) s = search{};  // finished: forget it
    return err_no_more_files;
  }
  ++s.next;
  put(s, f);
  return ok;
}

}  // namespace dos

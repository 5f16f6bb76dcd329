// The host file system as a DOS disk: 8.3 names, short aliases derived from
// the host names that do not fit 8.3, and the resolution of DOS paths (drive C:,
// both separators, names matched without regard to case or through aliases).
#include "platform/dos_disk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "platform/dos.h"
#include "platform/dos_host.h"

namespace dos::disk {

namespace {

// Aliases handed out this run: host directory -> host name -> alias.
std::map<std::string, std::map<std::string, std::string>> g_aliases;

bool is_sep(char c) { return c == '\\' || c == '/'; }

// A host path: its root ("" on POSIX, "D:" on Windows) and components.
struct host_path {
  std::string root;
  std::vector<std::string> parts;
};

std::string join(const host_path& h) {
  if (h.parts.empty()) return h.root + "/";
  std::string s = h.root;
  for (const std::string& p : h.parts) s += "/" + p;
  return s;
}

// An absolute host path taken apart, "." and ".." resolved; false when it is
// not absolute.
bool split_host(const std::string& whole, host_path* h) {
  std::string path;
  if (!host_fs::split_root(whole, &h->root, &path)) return false;
  std::vector<std::string>& parts = h->parts;
  parts.clear();
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string p = path.substr(i, j - i);
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!p.empty() && p != ".") {
      parts.push_back(p);
    }
    i = j + 1;
  }
  return true;
}

const entry* lookup(const std::vector<entry>& entries, const std::string& name) {
  for (const entry& e : entries)
    if (e.host == name) return &e;
  std::string u = upper(name);
  for (const entry& e : entries)
    if (e.dos == u) return &e;
  for (const entry& e : entries)
    if (upper(e.host) == u) return &e;
  return nullptr;
}

// Splits a DOS path into its start directory and its parts; false for a
// drive the host does not have or an unknown current directory. A drive's
// letter is the host's (POSIX hosts have C: only); a path without one is on
// the current directory's drive.
bool split_dos(const char* path, host_path* start, std::vector<std::string>* parts) {
  const char* p = path;
  char drive = 0;
  if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
    drive = p[0];
    p += 2;
    if (!host_fs::drive_root(drive, &start->root)) return false;
  }
  std::string cwd;
  if (!host_fs::current_dir(drive, &cwd) || !split_host(cwd, start)) {
    // An absolute path needs no current directory (without a drive: C:).
    if (!is_sep(*p) || (!drive && !host_fs::drive_root('C', &start->root))) return false;
  }
  if (is_sep(*p)) start->parts.clear();
  parts->clear();
  std::string cur;
  for (;; ++p) {
    if (*p == 0 || is_sep(*p)) {
      if (!cur.empty()) parts->push_back(cur);
      cur.clear();
      if (*p == 0) break;
    } else {
      cur += *p;
    }
  }
  return true;
}

struct walk_state {
  host_path host;      // resolved so far
  size_t stopped = 0;  // index of the first part not found
  bool is_dir = true;
  status st;
};

// Follows `parts` from `start` as far as they exist.
walk_state walk(host_path start, const std::vector<std::string>& parts) {
  walk_state w;
  w.host = std::move(start);
  std::vector<std::string>& at = w.host.parts;
  host_fs::stat(join(w.host), &w.st);
  for (; w.stopped < parts.size(); ++w.stopped) {
    const std::string& p = parts[w.stopped];
    if (!w.is_dir) break;
    if (p == ".") continue;
    if (p == "..") {
      if (!at.empty()) at.pop_back();
      host_fs::stat(join(w.host), &w.st);
      continue;
    }
    std::vector<entry> entries = list(join(w.host));
    const entry* e = lookup(entries, p);
    if (!e) break;
    at.push_back(e->host);
    if (!host_fs::stat(join(w.host), &w.st)) {  // gone since it was listed
      at.pop_back();
      break;
    }
    w.is_dir = w.st.is_dir;
  }
  return w;
}

}  // namespace

std::vector<entry> list(const std::string& host_dir) {
  std::vector<entry> out;
  for (dir_entry& d : read_dir(host_dir)) out.push_back(entry{std::move(d.name), "", d.is_dir});
  // Names that fit 8.3 keep their own name; the first of a case-insensitive
  // clash wins, later ones get aliases like every other name.
  std::set<std::string> used;
  for (entry& e : out)
    if (fits_83(e.host) && used.insert(upper(e.host)).second) e.dos = upper(e.host);
  // An alias once handed out keeps naming the same host file for the rest of
  // the run, even when siblings come and go, as a disk's stored short names
  // would: the current directory remembered at start must still lead back.
  std::map<std::string, std::string>& known = g_aliases[host_dir];
  for (entry& e : out) {
    if (!e.dos.empty()) continue;
    auto k = known.find(e.host);
    if (k != known.end() && used.insert(k->second).second) e.dos = k->second;
  }
  // Aliases of files gone since are not handed to another file this run.
  for (const auto& [host, alias] : known) used.insert(alias);
  // Names without one take the first free candidate; a clash of digests is
  // numbered oldest first, so the name that was there keeps its alias.
  std::vector<entry*> pending;
  for (entry& e : out)
    if (e.dos.empty()) pending.push_back(&e);
  alias_order(host_dir, &pending);
  for (entry* e : pending) {
    for (int n = 1;; ++n) {
      std::string alias = alias_candidate(e->host, n);
      if (used.insert(alias).second) {
        e->dos = alias;
        known[e->host] = alias;
        break;
      }
    }
  }
  return out;
}

int resolve(const char* path, resolved* r) {
  host_path start;
  std::vector<std::string> parts;
  if (!path || !split_dos(path, &start, &parts)) return err_path_not_found;
  walk_state w = walk(std::move(start), parts);
  *r = resolved{};
  if (w.stopped + 1 < parts.size()) return err_path_not_found;
  if (w.stopped + 1 == parts.size()) {  // the last part does not exist
    if (!w.is_dir || parts.back() == "." || parts.back() == "..") return err_path_not_found;
    r->dir = join(w.host);
    r->name = parts.back();
    r->host = child(r->dir, r->name);
    return ok;
  }
  r->exists = true;
  r->is_dir = w.is_dir;
  r->st = w.st;
  r->root = w.host.parts.empty();
  r->host = join(w.host);
  if (!r->root) {
    r->name = w.host.parts.back();
    w.host.parts.pop_back();
  }
  r->dir = join(w.host);
  return ok;
}

uint8_t attributes(const status& st) {
  if (st.is_dir) return attr_directory;
  return uint8_t(attr_archive | (st.read_only ? attr_read_only : 0));
}

void dos_time(const status& st, uint16_t* time, uint16_t* date) {
  std::tm tm = host_fs::local_time(st.mtime);
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    *time = 0;
    *date = (1 << 5) | 1;  // 1 Jan 1980, the earliest DOS date
    return;
  }
  if (year > 2107) year = 2107;
  *time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  *date = uint16_t(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

int error_of(int err) {
  switch (err) {
    case ENOENT:
      return err_file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return err_path_not_found;
    case EMFILE:
    case ENFILE:
      return err_too_many_files;
    case EBADF:
      return err_invalid_handle;
    default:
      return err_access_denied;
  }
}

void reset_aliases() { g_aliases.clear(); }

}  // namespace dos::disk

namespace dos {

using namespace disk;

std::string dos_path_of(const std::string& whole) {
  host_path h;
  if (!split_host(whole, &h)) return "";
  const std::vector<std::string>& parts = h.parts;
  std::string out = std::string(1, host_fs::drive_letter(h.root)) + ":";
  host_path cur{h.root, {}};
  bool exists = true;
  for (const std::string& p : parts) {
    std::string name;
    if (exists) {
      std::vector<entry> entries = list(join(cur));
      auto it =
          std::find_if(entries.begin(), entries.end(), [&](const entry& e) { return e.host == p; });
      if (it != entries.end()) name = it->dos;
      exists = it != entries.end() && it->is_dir;
    }
    if (name.empty()) {
      if (!fits_83(p)) return "";
      name = upper(p);
    }
    out += "\\" + name;
    cur.parts.push_back(p);
  }
  return parts.empty() ? out + "\\" : out;
}

std::string host_path_of(const char* dos_path) {
  host_path start;
  std::vector<std::string> parts;
  if (!dos_path || !split_dos(dos_path, &start, &parts)) return "";
  walk_state w = walk(std::move(start), parts);
  std::string out = join(w.host);
  for (size_t i = w.stopped; i < parts.size(); ++i) out = child(out, parts[i]);
  return out;
}

// The drive of the current directory: 0 = A:, 2 = C:.
int get_drive() {
  charge();
  std::string cwd, root, rest;
  if (!host_fs::current_dir(0, &cwd) || !host_fs::split_root(cwd, &root, &rest)) return 2;
  return host_fs::drive_letter(root) - 'A';
}

// To the drive's own current directory; a drive the host lacks changes nothing.
void set_drive(int drive) {
  charge();
  std::string dir;
  if (drive >= 0 && drive < 26 && host_fs::current_dir(char('A' + drive), &dir))
    host_fs::change_dir(dir);
}

int get_cwd(int drive, char* buf128) {
  charge();
  buf128[0] = 0;
  std::string cwd, root;
  if (drive < 0 || drive > 26 || (drive != 0 && !host_fs::drive_root(char('A' + drive - 1), &root)))
    return err_invalid_drive;
  if (!host_fs::current_dir(drive == 0 ? 0 : char('A' + drive - 1), &cwd))
    return err_path_not_found;
  std::string d = dos_path_of(cwd);
  if (d.size() < 3) return err_path_not_found;
  d = d.substr(3);  // without the drive and its root
  if (d.size() > 127) return err_path_not_found;
  std::memcpy(buf128, d.c_str(), d.size() + 1);
  return ok;
}

int chdir(const char* path) {
  charge();
  resolved r;
  if (!path || !*path || resolve(path, &r) != ok || !r.exists || !r.is_dir)
    return err_path_not_found;
  if (host_fs::change_dir(r.host) != 0) return err_path_not_found;
  return ok;
}

}  // namespace dos

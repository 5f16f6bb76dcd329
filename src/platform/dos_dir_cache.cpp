// The names and kinds of the entries of host directories, read once and kept
// while the directory is unchanged: a DOS path lookup reads every directory
// on its way, and the file dialogs look the same ones up again and again.
// A kept listing is used only while the directory's own status is the one
// it had, and only when it was read well after the directory last changed
// (file times are coarse: a change in the same tick would not show).
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <map>

#include "platform/dos_disk.h"

namespace dos::disk {

namespace {

constexpr long long settle_ns = 50'000'000;  // longer than any file system's time step

struct kept {
  struct stat dir {};
  long long read_at = 0;  // wall time of the reading, ns
  std::vector<dir_entry> entries;
};

std::map<std::string, kept> g_kept;

long long ns_of(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

bool same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && ns_of(a.st_mtim) == ns_of(b.st_mtim) &&
         ns_of(a.st_ctim) == ns_of(b.st_ctim) && a.st_size == b.st_size;
}

// The kind from the directory entry; a stat only when the entry does not
// tell (symbolic links, some file systems). false: neither file nor directory.
bool kind_of(const std::string& dir, const dirent* de, bool* is_dir) {
  if (de->d_type == DT_DIR || de->d_type == DT_REG) {
    *is_dir = de->d_type == DT_DIR;
    return true;
  }
  if (de->d_type != DT_LNK && de->d_type != DT_UNKNOWN) return false;
  struct stat st {};
  if (stat(child(dir, de->d_name).c_str(), &st) != 0) return false;
  *is_dir = S_ISDIR(st.st_mode);
  return S_ISDIR(st.st_mode) || S_ISREG(st.st_mode);
}

}  // namespace

std::vector<dir_entry> read_dir(const std::string& host_dir) {
  struct stat now {};
  if (stat(host_dir.c_str(), &now) != 0) return {};
  auto k = g_kept.find(host_dir);
  if (k != g_kept.end() && same(k->second.dir, now) &&
      ns_of(now.st_mtim) + settle_ns < k->second.read_at)
    return k->second.entries;
  timespec wall{};
  clock_gettime(CLOCK_REALTIME, &wall);
  std::vector<dir_entry> out;
  DIR* d = opendir(host_dir.c_str());
  if (!d) return out;
  while (dirent* de = readdir(d)) {
    std::string name = de->d_name;
    if (name == "." || name == "..") continue;
    bool is_dir = false;
    if (kind_of(host_dir, de, &is_dir)) out.push_back(dir_entry{std::move(name), is_dir});
  }
  closedir(d);
  std::sort(out.begin(), out.end(),
            [](const dir_entry& a, const dir_entry& b) { return a.name < b.name; });
  g_kept[host_dir] = kept{now, ns_of(wall), out};
  return out;
}

void forget_dirs() { g_kept.clear(); }

}  // namespace dos::disk

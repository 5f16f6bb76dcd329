// The names and kinds of the entries of host directories, read once and kept
// while the directory is unchanged: a DOS path lookup reads every directory
// on its way, and the file dialogs look the same ones up again and again.
// A kept listing is used only while the directory's own status is the one
// it had, and only when it was read well after the directory last changed
// (file times are coarse: a change in the same tick would not show).
#include <algorithm>
#include <map>

#include "platform/dos_disk.h"

namespace dos::disk {

namespace {

constexpr long long settle_ns = 50'000'000;  // longer than any file system's time step

struct kept {
  status dir;
  long long read_at = 0;  // wall time of the reading, ns
  std::vector<dir_entry> entries;
};

std::map<std::string, kept> g_kept;

bool same(const status& a, const status& b) {
  return a.device == b.device && a.inode == b.inode && a.modified_ns == b.modified_ns &&
         a.changed_ns == b.changed_ns && a.size == b.size;
}

}  // namespace

std::vector<dir_entry> read_dir(const std::string& host_dir) {
  status now;
  if (!host_fs::stat(host_dir, &now)) return {};
  auto k = g_kept.find(host_dir);
  if (k != g_kept.end() && same(k->second.dir, now) &&
      now.modified_ns + settle_ns < k->second.read_at)
    return k->second.entries;
  long long wall = host_fs::wall_ns();
  std::vector<host_fs::dir_item> items;
  if (!host_fs::read_dir(host_dir, &items)) return {};
  std::vector<dir_entry> out;
  for (host_fs::dir_item& i : items) out.push_back(dir_entry{std::move(i.name), i.is_dir});
  std::sort(out.begin(), out.end(),
            [](const dir_entry& a, const dir_entry& b) { return a.name < b.name; });
  g_kept[host_dir] = kept{now, wall, out};
  return out;
}

void forget_dirs() { g_kept.clear(); }

}  // namespace dos::disk

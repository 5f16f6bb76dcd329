// The DOS disk's host calls on a POSIX system: one root "/", shown as C:.
// Read-only is the owner's write bit, so that it holds even when running as
// root.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/host_fs.h"

namespace dos::host_fs {

namespace {

// Carries out the DOS disk's file, directory and clock requests with direct POSIX calls. File
// details pass from struct stat through status_of, and ns_of brings file times and the wall clock
// to the same nanosecond scale. The only state involved is the process's own, its current
// directory and errno, which a failed system call leaves set for the caller. Since there is a
// single root, the drive functions accept C in either case and the root string is empty.
int64_t ns_of(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

status status_of(const struct stat& st) {
  status s;
  s.is_dir = S_ISDIR(st.st_mode);
  s.is_file = S_ISREG(st.st_mode);
  s.read_only = (st.st_mode & S_IWUSR) == 0;
  s.size = uint64_t(st.st_size);
  s.mtime = st.st_mtime;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.modified_ns = ns_of(st.st_mtim);
  s.changed_ns = ns_of(st.st_ctim);
  return s;
}

std::string child(const std::string& dir, const char* name) {
  // Adds a separator only when dir lacks one, so "/" gives "/a" and not "//a".
  return dir.empty() || dir.back() != '/' ? dir + "/" + name : dir + name;
}

}  // namespace

bool stat(const std::string& path, status* st) {
  struct stat s {};
  // Follows symbolic links, so a link reports the kind and size of its target; on failure *st
  // keeps its old contents.
  if (::stat(path.c_str(), &s) != 0) return false;
  *st = status_of(s);
  return true;
}

bool read_dir(const std::string& dir, std::vector<dir_item>* out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (dirent* de = readdir(d)) {
    std::string name = de->d_name;
    if (name == "." || name == "..") continue;
    // The kind from the directory entry; a stat only when the entry does not
    // tell (symbolic links, some file systems).
    if (de->d_type == DT_DIR || de->d_type == DT_REG) {
      out->push_back(dir_item{std::move(name), de->d_type == DT_DIR});
      continue;
    }
    // Pipes, sockets and device nodes are left out, as they are neither files nor directories.
    if (de->d_type != DT_LNK && de->d_type != DT_UNKNOWN) continue;
    struct stat st {};
    // A link whose target is gone fails here and is skipped, without failing the whole listing.
    if (::stat(child(dir, de->d_name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))
      out->push_back(dir_item{std::move(name), S_ISDIR(st.st_mode)});
  }
  closedir(d);
  return true;
}

bool split_root(const std::string& path, std::string* root, std::string* rest) {
  if (path.empty() || path[0] != '/') return false;
  // The root is empty and rest keeps its leading slash, so root + rest gives the path back: "" +
  // "/home/a".
  root->clear();
  *rest = path;
  return true;
}

bool drive_root(char letter, std::string* root) {
  root->clear();
  return letter == 'C' || letter == 'c';
}

char drive_letter(const std::string&) { return 'C'; }

bool current_dir(char letter, std::string* path) {
  if (letter != 0 && letter != 'C' && letter != 'c') return false;
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return false;
  *path = buf;
  return true;
}

int change_dir(const std::string& path) { return ::chdir(path.c_str()); }

int open_file(const std::string& path, int access) {
  static const int flags[3] = {O_RDONLY, O_WRONLY, O_RDWR};
  // access indexes the table unchecked, so it must be 0, 1 or 2. O_CLOEXEC keeps the descriptor
  // out of programs started with exec.
  return ::open(path.c_str(), flags[access] | O_CLOEXEC);
}

int create_file(const std::string& path, bool read_only) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, read_only ? 0444 : 0666);
  struct stat st {};
  // The mode given to open counts only for a file it creates, so an existing one has its write
  // bits removed here: 0644 & 07555 is 0444. The descriptor was opened before that and can still
  // write.
  if (fd >= 0 && read_only && fstat(fd, &st) == 0) fchmod(fd, st.st_mode & 07555);
  return fd;
}

// An advisory lock (flock): it binds the programs that ask for it.
bool lock_for_writing(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

int truncate_fd(int fd) { return ftruncate(fd, 0); }

long read_fd(int fd, void* buf, unsigned long n) { return long(::read(fd, buf, n)); }

long write_fd(int fd, const void* buf, unsigned long n) { return long(::write(fd, buf, n)); }

int64_t seek_fd(int fd, int64_t offset, int whence) {
  static const int how[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  return int64_t(lseek(fd, off_t(offset), how[whence]));
}

// An interrupted close counts as done: on Linux the descriptor is already released, and a second
// close could hit one that was reused meanwhile.
int close_fd(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : -1; }

bool disk_full(int err) { return err == ENOSPC || err == EFBIG || err == EDQUOT; }

int remove_file(const std::string& path) { return ::unlink(path.c_str()); }

int replace(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str());
}

bool disk_space(const std::string& path, uint64_t* free_bytes, uint64_t* total_bytes) {
  struct statvfs v {};
  if (statvfs(path.c_str(), &v) != 0) return false;
  // Block counts are in f_frsize units, with f_bsize as the fallback when that is 0. With
  // 4096-byte units, 1000 available blocks make 4,096,000 bytes.
  uint64_t unit = v.f_frsize ? v.f_frsize : v.f_bsize;
  *free_bytes = uint64_t(v.f_bavail) * unit;
  *total_bytes = uint64_t(v.f_blocks) * unit;
  return true;
}

std::tm local_time(int64_t seconds) {
  std::time_t t = std::time_t(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string program_dir() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the string below is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string path(buf, size_t(n));
  size_t cut = path.rfind('/');
  // "/usr/bin/x" gives "/usr/bin"; a program directly in the root, "/x", gives "/" and not an
  // empty string, which would mean unknown.
  return cut == std::string::npos ? "" : cut == 0 ? "/" : path.substr(0, cut);
}

int64_t wall_ns() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return ns_of(t);
}

}  // namespace dos::host_fs

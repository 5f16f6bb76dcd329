#include "frontend/recovery/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/replace.h"

namespace recovery {

namespace {

constexpr const char* copy_ext = ".qzxr";

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// mkdir -p with mode 0700 for what it creates.
std::string make_dirs(const std::string& dir) {
  for (size_t at = 1; at <= dir.size(); at++) {
    if (at != dir.size() && dir[at] != '/') continue;
    std::string part = dir.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
  }
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "not a directory";
  return "";
}

// A lock taken without waiting: its descriptor, or -1 when another process
// holds it (or it cannot be opened).
int try_lock(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string default_dir() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/qzx";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/qzx";
  return "";
}

orphan::orphan(orphan&& o) noexcept
    : name(std::move(o.name)),
      path(std::move(o.path)),
      heading(o.heading),
      state(std::move(o.state)),
      lock_fd(o.lock_fd) {
  o.lock_fd = -1;
}

orphan& orphan::operator=(orphan&& o) noexcept {
  if (this == &o) return *this;
  if (lock_fd >= 0) close(lock_fd);
  name = std::move(o.name);
  path = std::move(o.path);
  heading = o.heading;
  state = std::move(o.state);
  lock_fd = o.lock_fd;
  o.lock_fd = -1;
  return *this;
}

orphan::~orphan() {
  if (lock_fd >= 0) close(lock_fd);
}

store::store(const std::string& dir) : dir_(dir) {
  if (dir_.empty()) {
    problem_ = "no state directory (neither XDG_STATE_HOME nor HOME is set)";
    return;
  }
  if (std::string why = make_dirs(dir_); !why.empty()) {
    problem_ = "cannot use " + dir_ + ": " + why;
    return;
  }
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  char name[64];
  std::snprintf(name, sizeof name, "%d-%llx", int(getpid()),
                (unsigned long long)t.tv_sec * 1000000000ull + (unsigned long long)t.tv_nsec);
  name_ = name;
  copy_path_ = dir_ + "/" + name_ + copy_ext;
  temp_path_ = dir_ + "/" + name_ + ".tmp";
  lock_path_ = dir_ + "/" + name_ + ".lock";
  lock_fd_ = try_lock(lock_path_);
  if (lock_fd_ < 0) problem_ = "cannot use " + dir_ + ": " + std::strerror(errno);
}

store::~store() {
  if (lock_fd_ < 0) return;
  // A copy still here is work to recover: its lock file stays with it.
  if (!has_copy_) unlink(lock_path_.c_str());
  close(lock_fd_);
}

std::string load(const std::string& path, session_state* out, copy_heading* h) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string("it cannot be read: ") + std::strerror(errno);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return "it is not a file";
  }
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::string why = std::string("it cannot be read: ") + std::strerror(errno);
      close(fd);
      return why;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buf, buf + n);
    if (bytes.size() > (4u << 20)) {
      close(fd);
      return "it is far too long";
    }
  }
  close(fd);
  return decode(bytes.data(), bytes.size(), out, h);
}

std::vector<orphan> store::orphans(std::vector<std::string>* refusals) {
  std::vector<orphan> found;
  if (!usable()) return found;
  DIR* d = opendir(dir_.c_str());
  if (!d) return found;
  std::vector<std::string> names, temps;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (ends_with(n, copy_ext)) names.push_back(n.substr(0, n.size() - std::strlen(copy_ext)));
    if (ends_with(n, ".tmp")) temps.push_back(n.substr(0, n.size() - 4));
  }
  closedir(d);
  for (const std::string& n : temps) {
    if (n == name_) continue;
    int fd = try_lock(dir_ + "/" + n + ".lock");
    if (fd < 0) continue;  // its qzx is running and writing
    unlink((dir_ + "/" + n + ".tmp").c_str());
    if (std::find(names.begin(), names.end(), n) == names.end())
      unlink((dir_ + "/" + n + ".lock").c_str());
    close(fd);
  }
  for (const std::string& n : names) {
    if (n == name_) continue;
    orphan o;
    o.name = n;
    o.path = dir_ + "/" + n + copy_ext;
    o.lock_fd = try_lock(dir_ + "/" + n + ".lock");
    if (o.lock_fd < 0) continue;  // a running qzx owns it
    o.state = std::make_unique<session_state>();
    std::string why = load(o.path, o.state.get(), &o.heading);
    if (why.empty()) {
      found.push_back(std::move(o));
      continue;
    }
    std::string aside = o.path + ".refused";
    bool moved = rename(o.path.c_str(), aside.c_str()) == 0;
    unlink((dir_ + "/" + n + ".lock").c_str());
    refusals->push_back("recovery copy " + o.path + " refused: " + why +
                        (moved ? " (kept as " + aside + ")" : ""));
  }
  std::sort(found.begin(), found.end(),
            [](const orphan& a, const orphan& b) { return a.heading.taken > b.heading.taken; });
  return found;
}

void store::discard(orphan& o) {
  unlink(o.path.c_str());
  unlink((dir_ + "/" + o.name + ".lock").c_str());
  if (o.lock_fd >= 0) close(o.lock_fd);
  o.lock_fd = -1;
}

bool store::write(const std::vector<uint8_t>& bytes, std::string* error) {
  if (!usable()) {
    *error = problem_;
    return false;
  }
  host::replace_options how;
  how.temp = temp_path_;
  how.mode = 0600;
  host::replace_result done = host::replace_file(copy_path_, bytes.data(), bytes.size(), how);
  if (!done) {
    *error = "cannot write " + copy_path_ + ": " + done.reason;
    return false;
  }
  has_copy_ = true;
  return true;
}

void store::remove() {
  if (!usable()) return;
  unlink(copy_path_.c_str());
  unlink(temp_path_.c_str());
  has_copy_ = false;
}

}  // namespace recovery

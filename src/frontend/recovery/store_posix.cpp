/*
 * Keeps each run's recovery copy in a shared directory and finds those that ended runs left
 * behind. The constructor names the run and takes its lock, and without that lock the store does
 * nothing. orphans lists copies whose lock is free and lets each lock go again; claim takes the
 * lock back and reads the whole copy, after which release or discard ends the claim. write and
 * remove handle only this run's own files. Holding NAME.lock is what gives a process the right to
 * touch another run's files.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "frontend/recovery/store.h"
#include "host/replace.h"

namespace recovery {

namespace {

constexpr const char* copy_ext = ".qzxr";

// The strict comparison keeps the part before the tail from being empty: a file called just
// ".qzxr" does not match.
bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// mkdir -p with mode 0700 for what it creates.
std::string make_dirs(const std::string& dir) {
  // Makes each prefix in turn: for "/a/b" first "/a", then "/a/b". Starting at 1 skips the leading
  // slash, which would give an empty path.
  for (size_t at = 1; at <= dir.size(); at++) {
    if (at != dir.size() && dir[at] != '/') continue;
    std::string part = dir.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
  }
  struct stat st {};
  // mkdir also reports EEXIST for a plain file, so the final path is looked at once more.
  if (stat(dir.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "not a directory";
  return "";
}

// A lock taken without waiting: its descriptor, or -1 when another process
// holds it (or it cannot be opened).
int try_lock(const std::string& path) {
  // O_CREAT lets a copy whose lock file is gone still be locked. O_CLOEXEC matters because a flock
  // lives as long as any descriptor of the same open file: one inherited by a started program
  // would keep the lock after this process ends.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A name this store gives: "PID-HEX".
bool store_name(const std::string& n) {
  // "4211-17f0a" passes; "-17f0a", "4211-" and "notes" do not, nor does a second dash, which is no
  // hex digit. This keeps the clean-up in orphans away from other programs' files.
  size_t dash = n.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == n.size()) return false;
  for (size_t i = 0; i < n.size(); i++)
    if (i != dash && !(i < dash ? std::isdigit(uint8_t(n[i])) : std::isxdigit(uint8_t(n[i]))))
      return false;
  return true;
}

// The limit of this process, or that of the whole system.
bool out_of_descriptors(int err) { return err == EMFILE || err == ENFILE; }

// Opens a copy for reading without waiting on a FIFO or device: its
// descriptor and status, or -1 with *why (errno kept).
int open_copy(const std::string& path, struct stat* st, std::string* why) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *why = std::string("it cannot be read: ") + std::strerror(errno);
    return -1;
  }
  // The status comes from the open descriptor, not from the path, so it describes the very file
  // that is read afterwards.
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    *why = "it is not a file";
    // Clears what an earlier call may have left, so the caller does not take this refusal for a
    // shortage of descriptors.
    errno = 0;
    return -1;
  }
  return fd;
}

// Reads up to n bytes (fewer at the end of the file): the count, or 0 and
// *why when the read fails.
size_t read_up_to(int fd, uint8_t* p, size_t n, std::string* why) {
  size_t got = 0;
  // read may return less than asked for before the end of the file; only 0 means the end.
  while (got < n) {
    ssize_t r = read(fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      *why = std::string("it cannot be read: ") + std::strerror(errno);
      return 0;
    }
    if (r == 0) break;
    got += size_t(r);
  }
  return got;
}

}  // namespace

// An empty or relative value counts as not set, and the next choice is tried.
std::string default_dir() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/qzx";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/qzx";
  return "";
}

orphan::orphan(orphan&& o) noexcept
    : name(std::move(o.name)), path(std::move(o.path)), heading(o.heading), lock_fd(o.lock_fd) {
  // The descriptor has one owner; without this both destructors would close it.
  o.lock_fd = -1;
}

orphan& orphan::operator=(orphan&& o) noexcept {
  // Moving an orphan onto itself would otherwise close its own lock.
  if (this == &o) return *this;
  if (lock_fd >= 0) close(lock_fd);
  name = std::move(o.name);
  path = std::move(o.path);
  heading = o.heading;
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
  // Process numbers are used again over time, so the start time is added to tell a new run from an
  // old one with the same number.
  std::snprintf(name, sizeof name, "%d-%llx", int(getpid()),
                (unsigned long long)t.tv_sec * 1000000000ull + (unsigned long long)t.tv_nsec);
  name_ = name;
  copy_path_ = dir_ + "/" + name_ + copy_ext;
  temp_path_ = dir_ + "/" + name_ + ".tmp";
  lock_path_ = dir_ + "/" + name_ + ".lock";
  lock_fd_ = try_lock(lock_path_);
  if (lock_fd_ < 0) problem_ = "cannot use " + dir_ + ": " + std::strerror(errno);
}

// The lock file is unlinked while the lock is still held; the close then lets the lock go.
store::~store() {
  if (lock_fd_ < 0) return;
  // A copy still here is work to recover: its lock file stays with it.
  if (!has_copy_) unlink(lock_path_.c_str());
  close(lock_fd_);
}

std::string load(const std::string& path, session_state* out, copy_heading* h) {
  struct stat st {};
  std::string why;
  int fd = open_copy(path, &st, &why);
  if (fd < 0) return why;
  // The limit of 4194304 bytes is tested before the buffer is allocated, so it bounds the memory
  // used as well.
  if (st.st_size > (4 << 20)) {
    close(fd);
    return "it is far too long";
  }
  // One byte more than the status promised: if the file has grown since, decode sees the extra
  // byte and refuses the copy.
  std::vector<uint8_t> bytes(size_t(st.st_size) + 1);
  size_t got = read_up_to(fd, bytes.data(), bytes.size(), &why);
  close(fd);
  if (!why.empty()) return why;
  return decode(bytes.data(), got, out, h);
}

namespace {

// The copy's heading, from its first bytes and its length: "" or why it is
// refused; *skip when it could not be opened for want of descriptors.
std::string read_heading(const std::string& path, copy_heading* h, bool* skip) {
  struct stat st {};
  std::string why;
  int fd = open_copy(path, &st, &why);
  // errno still comes from open_copy here, and has to be read before another call changes it.
  if (fd < 0) {
    *skip = out_of_descriptors(errno);
    return why;
  }
  uint8_t head[heading_bytes];
  size_t got = read_up_to(fd, head, sizeof head, &why);
  close(fd);
  if (!why.empty()) return why;
  return decode_heading(head, got, uint64_t(st.st_size), h);
}

}  // namespace

// The new name ends in ".refused", so later scans no longer match it. If the rename fails the
// refusal is still reported, only without the new name.
void store::refuse(const std::string& name, const std::string& why,
                   std::vector<std::string>* refusals) {
  std::string path = dir_ + "/" + name + copy_ext, aside = path + ".refused";
  bool moved = rename(path.c_str(), aside.c_str()) == 0;
  unlink((dir_ + "/" + name + ".lock").c_str());
  refusals->push_back("recovery copy " + path + " refused: " + why +
                      (moved ? " (kept as " + aside + ")" : ""));
}

std::vector<orphan> store::orphans(std::vector<std::string>* refusals) {
  std::vector<orphan> found;
  if (!usable()) return found;
  DIR* d = opendir(dir_.c_str());
  if (!d) return found;
  // All names are gathered before anything is removed or renamed, since readdir does not promise
  // what it returns for entries changed during the scan.
  std::vector<std::string> names, temps, journals;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (ends_with(n, copy_ext)) names.push_back(n.substr(0, n.size() - std::strlen(copy_ext)));
    if (ends_with(n, ".tmp") && store_name(n.substr(0, n.size() - 4)))
      temps.push_back(n.substr(0, n.size() - 4));
    for (const char* tail : {".journal", ".journal-next"})
      if (ends_with(n, tail) && store_name(n.substr(0, n.size() - std::strlen(tail))))
        journals.push_back(n.substr(0, n.size() - std::strlen(tail)));
  }
  closedir(d);
  for (const std::string& n : temps) {
    if (n == name_) continue;
    // Getting the lock proves that the run has ended, so its half-written file can go.
    int fd = try_lock(dir_ + "/" + n + ".lock");
    if (fd < 0) continue;  // its qzx is running and writing
    unlink((dir_ + "/" + n + ".tmp").c_str());
    // With a copy present the lock file stays, for the loop over the copies further down.
    if (std::find(names.begin(), names.end(), n) == names.end())
      unlink((dir_ + "/" + n + ".lock").c_str());
    close(fd);
  }
  // A journal whose copy is gone (its run ended before the first copy).
  for (const std::string& n : journals) {
    if (n == name_ || std::find(names.begin(), names.end(), n) != names.end()) continue;
    // A run with both journals is listed twice; the second time round the files are gone, and only
    // the lock file that try_lock has just made anew is removed.
    int fd = try_lock(dir_ + "/" + n + ".lock");
    if (fd < 0) continue;
    unlink(journal_of(n).c_str());
    unlink((journal_of(n) + "-next").c_str());
    unlink((dir_ + "/" + n + ".lock").c_str());
    close(fd);
  }
  size_t left = 0;
  for (const std::string& n : names) {
    if (n == name_) continue;
    orphan o;
    o.name = n;
    o.path = dir_ + "/" + n + copy_ext;
    // Kept apart from o.lock_fd, so the orphan goes into the list unclaimed while the lock covers
    // the reading of its heading or its refusal.
    int lock = try_lock(dir_ + "/" + n + ".lock");
    if (lock < 0) continue;  // a running qzx owns it
    bool skip = false;
    std::string why = read_heading(o.path, &o.heading, &skip);
    if (why.empty()) {
      found.push_back(std::move(o));
    } else if (skip) {
      left++;
    } else {
      refuse(n, why, refusals);
    }
    close(lock);
  }
  if (left > 0)
    refusals->push_back(std::to_string(left) +
                        " recovery copies were not read now (too many open files): they are kept");
  std::sort(found.begin(), found.end(),
            [](const orphan& a, const orphan& b) { return a.heading.taken > b.heading.taken; });
  return found;
}

bool store::claim(orphan& o, session_state* state, std::vector<std::string>* refusals) {
  // An orphan already claimed keeps its descriptor: a second open of the lock file would be
  // refused by the lock this process itself holds.
  if (o.lock_fd < 0) o.lock_fd = try_lock(dir_ + "/" + o.name + ".lock");
  if (o.lock_fd < 0) return false;  // another qzx took it meanwhile
  // The lock was free since orphans ran, so nothing learnt then is relied on: the file is read
  // whole and the heading replaced.
  std::string why = load(o.path, state, &o.heading);
  if (why.empty()) return true;
  close(o.lock_fd);
  o.lock_fd = -1;
  if (why.rfind("it cannot be read: ", 0) == 0 && out_of_descriptors(errno)) return false;
  refuse(o.name, why, refusals);
  return false;
}

void store::release(orphan& o) {
  if (o.lock_fd >= 0) close(o.lock_fd);
  o.lock_fd = -1;
}

// The lock goes last, so no other qzx can claim the orphan while its files are being deleted.
void store::discard(orphan& o) {
  unlink(o.path.c_str());
  unlink(journal_of(o.name).c_str());
  unlink((journal_of(o.name) + "-next").c_str());
  unlink((dir_ + "/" + o.name + ".lock").c_str());
  release(o);
}

bool store::write(const std::vector<uint8_t>& bytes, std::string* error) {
  if (!usable()) {
    *error = problem_;
    return false;
  }
  host::replace_options how;
  // The temporary file lies in the copy's own directory, so the rename stays within one file
  // system.
  how.temp = temp_path_;
  how.mode = 0600;
  host::replace_result done = host::replace_file(copy_path_, bytes.data(), bytes.size(), how);
  if (!done) {
    *error = "cannot write " + copy_path_ + ": " + done.reason;
    return false;
  }
  // Set only on success and not cleared by a later failure, because the older copy is then still
  // there. The destructor relies on it to decide about the lock file.
  has_copy_ = true;
  return true;
}

// The lock stays held, so the run can write a new copy afterwards. Files that do not exist are
// passed over.
void store::remove() {
  if (!usable()) return;
  unlink(copy_path_.c_str());
  unlink(temp_path_.c_str());
  unlink(journal_path().c_str());
  unlink(next_journal_path().c_str());
  has_copy_ = false;
}

}  // namespace recovery

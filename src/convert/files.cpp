// Reading inputs and replacing outputs without ever leaving half a file.
#include "convert/files.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "convert/signals.h"

namespace convert {

namespace {
std::string reason() { return std::strerror(errno); }

// Far more than any picture or palette this program reads; stops a device
// or pipe that never ends.
constexpr size_t max_input = size_t(256) << 20;

void check_stop() {
  if (stopping()) throw formats::Error("interrupted");
}

// A file descriptor closed when it goes out of scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

formats::Bytes read_file(const std::filesystem::path& path) {
  Descriptor f;
  if (is_standard(path)) {
    f.fd = ::dup(0);
  } else {
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (f.fd < 0) throw formats::Error("cannot open: " + reason());
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) throw formats::Error("cannot read: " + reason());
  if (S_ISDIR(st.st_mode)) throw formats::Error("is a directory");
  formats::Bytes data;
  if (S_ISREG(st.st_mode) && size_t(st.st_size) <= max_input) data.reserve(size_t(st.st_size));
  uint8_t buffer[65536];
  for (;;) {
    ssize_t n = ::read(f.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw formats::Error("cannot read: " + reason());
    if (n == 0) break;
    if (data.size() + size_t(n) > max_input)
      throw formats::Error("larger than " + std::to_string(max_input >> 20) + " MB");
    data.insert(data.end(), buffer, buffer + n);
  }
  return data;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (is_standard(a) || is_standard(b)) return false;
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool file_identity(const std::filesystem::path& path, std::pair<uint64_t, uint64_t>* id) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  *id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
  return true;
}

bool error_is_terminal() { return ::isatty(2); }

// glibc gives freed memory back to the system at once above small sizes;
// every conversion needs the same few buffers again, and giving them back
// costs more than the conversion.
void keep_freed_memory() {
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
}

namespace {
// Writes all the bytes to the descriptor; false with errno set on failure.
bool write_all(int fd, const formats::Bytes& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// The file a path finally names: symbolic links followed, even to a target
// that does not exist yet.
std::filesystem::path link_target(std::filesystem::path path) {
  for (int depth = 0; depth < 40; depth++) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::error_code error;
    std::filesystem::path to = std::filesystem::read_symlink(path, error);
    if (error) return path;
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  throw formats::Error("the output " + shown(path.string()) + ": too many symbolic links");
}

// Writes to a character device or FIFO as it is.
void write_special(const std::string& out, const formats::Bytes& bytes) {
  Descriptor f;
  f.fd = ::open(out.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (f.fd < 0) throw formats::Error("cannot open " + shown(out) + ": " + reason());
  if (!write_all(f.fd, bytes)) throw formats::Error("cannot write " + shown(out) + ": " + reason());
}

// A temporary name beside the output, short enough for any name the file
// system takes (255 bytes).
std::filesystem::path temporary_name(const std::filesystem::path& path) {
  static std::atomic<unsigned> serial{0};
  std::string base = path.filename().string().substr(0, 200);
  return path.parent_path() /
         ("." + base + "." + std::to_string(::getpid()) + "." + std::to_string(serial++));
}
}  // namespace

bool replace_file(const std::filesystem::path& given, const formats::Bytes& bytes,
                  const WriteRules& rules) {
  if (is_standard(given)) {
    if (!write_all(1, bytes)) throw formats::Error("cannot write standard output: " + reason());
    return true;
  }
  const std::filesystem::path path = link_target(given);
  const std::string out = shown(given.string());
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) throw formats::Error("the output " + out + " is a directory");
    if (S_ISSOCK(st.st_mode) || S_ISBLK(st.st_mode))
      throw formats::Error("the output " + out + " is a " +
                           (S_ISSOCK(st.st_mode) ? "socket" : "block device") + ": not written");
    if (rules.no_clobber) return false;
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
      check_stop();
      write_special(path.string(), bytes);
      return true;
    }
    bool read_only = ::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
    if (read_only && !rules.force)
      throw formats::Error("the output " + out + " is read-only (--force replaces it)");
  }
  check_stop();
  // A name of its own beside the output; created with 0666, less the umask.
  Descriptor f;
  std::string temp;
  for (int attempt = 0; f.fd < 0; attempt++) {
    temp = temporary_name(path).string();
    f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (f.fd < 0 && (errno != EEXIST || attempt == 100))
      throw formats::Error("cannot create a file beside " + out + ": " + reason());
  }
  auto fail = [&](const std::string& what) {
    std::string why = what + reason();
    ::unlink(temp.c_str());
    throw formats::Error(why);
  };
  if (exists) {
    // The replacement keeps the old file's permission bits (and its owner,
    // where we may give it).
    if (::fchown(f.fd, st.st_uid, st.st_gid) != 0) {
      // Not ours to give: the new file stays ours.
    }
    if (::fchmod(f.fd, st.st_mode & 07777) != 0)
      fail("cannot keep the permissions of " + out + ": ");
  }
  if (!write_all(f.fd, bytes)) fail("cannot write " + out + ": ");
  int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) fail("cannot write " + out + ": ");
  if (stopping()) {
    ::unlink(temp.c_str());
    check_stop();
  }
  if (rules.no_clobber) {
    // Another program may have made the output meanwhile: still not replaced.
    int moved = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without the exclusive rename: a hard link is exclusive too.
      moved = ::link(temp.c_str(), path.c_str());
      if (moved == 0) ::unlink(temp.c_str());
    }
    if (moved != 0) {
      if (errno == EEXIST) {
        ::unlink(temp.c_str());
        return false;
      }
      fail("cannot put " + out + " in place: ");
    }
    return true;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) fail("cannot put " + out + " in place: ");
  return true;
}

}  // namespace convert

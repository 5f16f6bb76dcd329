// Reading inputs and replacing outputs without ever leaving half a file.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "convert/files.h"
#include "convert/signals.h"
#include "host/replace.h"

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
  // The replacement keeps the old file's permission bits (and its owner,
  // where we may give it).
  host::replace_options how;
  how.keep_mode = true;
  how.no_clobber = rules.no_clobber;
  how.cancelled = [] { return stopping(); };
  host::replace_result done = host::replace_file(path, bytes.data(), bytes.size(), how);
  check_replaced(done, out);
  return !done.kept;
}

}  // namespace convert

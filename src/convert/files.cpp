// Reading inputs and replacing outputs without ever leaving half a file.
#include "convert/files.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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
  f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) throw formats::Error("cannot open: " + reason());
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) throw formats::Error("cannot read: " + reason());
  if (S_ISDIR(st.st_mode)) throw formats::Error("is a directory");
  formats::Bytes data;
  if (S_ISREG(st.st_mode)) data.reserve(size_t(st.st_size));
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

void replace_file(const std::filesystem::path& path, const formats::Bytes& bytes) {
  const std::string out = path.string();
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw formats::Error("the output " + out + " is a directory");
    if (::access(path.c_str(), W_OK) != 0)
      throw formats::Error("the output " + out + " is read-only");
  }
  check_stop();
  // A name of its own beside the output; created with 0666, less the umask.
  static std::atomic<unsigned> serial{0};
  Descriptor f;
  std::string temp;
  for (int attempt = 0; f.fd < 0; attempt++) {
    temp = (path.parent_path() / ("." + path.filename().string() + "." +
                                  std::to_string(::getpid()) + "." + std::to_string(serial++)))
               .string();
    f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (f.fd < 0 && (errno != EEXIST || attempt == 100))
      throw formats::Error("cannot create a file beside " + out + ": " + reason());
  }
  auto fail = [&](const std::string& what) {
    std::string why = what + reason();
    ::unlink(temp.c_str());
    throw formats::Error(why);
  };
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("cannot write " + out + ": ");
    done += size_t(n);
  }
  int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) fail("cannot write " + out + ": ");
  if (stopping()) {
    ::unlink(temp.c_str());
    check_stop();
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) fail("cannot put " + out + " in place: ");
}

}  // namespace convert

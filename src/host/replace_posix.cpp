#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/replace.h"

namespace host {

namespace {

// A descriptor closed when it goes out of scope.
struct descriptor {
  int fd = -1;
  ~descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

bool write_all(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return false;
    if (w == 0) {
      errno = ENOSPC;
      return false;
    }
    p += w;
    n -= size_t(w);
  }
  return true;
}

// A name beside the target, short enough for any file system (255 bytes).
std::filesystem::path temporary_name(const std::filesystem::path& target) {
  static std::atomic<unsigned> serial{0};
  std::string base = target.filename().string().substr(0, 200);
  return target.parent_path() /
         ("." + base + "." + std::to_string(::getpid()) + "." + std::to_string(serial++));
}

// Makes a rename in `dir` last; a file system that cannot flush a directory
// has nothing more to do.
void flush_dir(const std::filesystem::path& dir) {
  std::string name = dir.empty() ? std::string(".") : dir.string();
  int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

replace_result replace_file(const std::filesystem::path& target, const uint8_t* data, size_t n,
                            const replace_options& options) {
  replace_result result;
  std::string temp;
  descriptor f;
  auto fail = [&](replace_step step) {
    result.failed = step;
    result.reason = std::strerror(errno);
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    if (!temp.empty()) ::unlink(temp.c_str());
    return result;
  };
  struct stat old {};
  bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && options.no_clobber) {
    result.kept = true;
    return result;
  }
  if (!options.temp.empty()) {
    temp = options.temp.string();
    f.fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, options.mode);
  } else {
    for (int attempt = 0; f.fd < 0 && attempt <= 100; attempt++) {
      temp = temporary_name(target).string();
      f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.mode);
      if (f.fd < 0 && errno != EEXIST) break;
    }
  }
  if (f.fd < 0) {
    temp.clear();  // not ours
    return fail(replace_step::create);
  }
  if (exists && options.keep_mode) {
    if (::fchown(f.fd, old.st_uid, old.st_gid) != 0) {
      // Not ours to give: the new file stays ours.
    }
    if (::fchmod(f.fd, old.st_mode & 07777) != 0) return fail(replace_step::keep_mode);
  }
  if (!write_all(f.fd, data, n) || ::fsync(f.fd) != 0) return fail(replace_step::write);
  int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) return fail(replace_step::write);
  if (options.cancelled && options.cancelled()) {
    errno = EINTR;
    return fail(replace_step::cancelled);
  }
  if (options.no_clobber) {
    // Another program may have made the target meanwhile: still not replaced.
    int moved = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without the exclusive rename: a hard link is exclusive too.
      moved = ::link(temp.c_str(), target.c_str());
      if (moved == 0) ::unlink(temp.c_str());
    }
    if (moved != 0) {
      if (errno != EEXIST) return fail(replace_step::place);
      ::unlink(temp.c_str());
      result.kept = true;
      return result;
    }
  } else if (::rename(temp.c_str(), target.c_str()) != 0) {
    return fail(replace_step::place);
  }
  flush_dir(target.parent_path());
  return result;
}

}  // namespace host

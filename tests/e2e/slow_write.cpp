// Preloaded into qzx-replay by leftovers.py: every write to a regular file
// takes 100 ms more, so that a save can be killed in the middle.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  using write_fn = ssize_t (*)(int, const void*, size_t);
  static auto real = reinterpret_cast<write_fn>(dlsym(RTLD_NEXT, "write"));
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    timespec pause{0, 100'000'000};
    nanosleep(&pause, nullptr);
  }
  return real(fd, buf, n);
}

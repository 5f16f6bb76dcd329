// Preloaded into qzx-replay by the differential test: every file system
// reports the same size and free space, so the free bytes the save dialog
// shows do not depend on the machine the test runs on.
#include <sys/statvfs.h>

#include <cstring>

namespace {

void fill(struct statvfs* v) {
  std::memset(v, 0, sizeof *v);
  v->f_bsize = v->f_frsize = 4096;
  v->f_blocks = 262144;  // 1 GiB
  v->f_bfree = v->f_bavail = 131072;
  v->f_files = v->f_ffree = v->f_favail = 65536;
  v->f_namemax = 255;
}

}  // namespace

extern "C" int statvfs(const char*, struct statvfs* v) {
  fill(v);
  return 0;
}

extern "C" int fstatvfs(int, struct statvfs* v) {
  fill(v);
  return 0;
}

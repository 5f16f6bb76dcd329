// Preloaded into qzx-replay by the differential test: every file system
// reports the same size and free space, so the free bytes the save dialog
// shows do not depend on the machine the test runs on. Wine asks with
// statfs, so the Windows build under wine sees the same disk.
#include <sys/statfs.h>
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

void fill(struct statfs* v) {
  std::memset(v, 0, sizeof *v);
  v->f_bsize = v->f_frsize = 4096;
  v->f_blocks = 262144;
  v->f_bfree = v->f_bavail = 131072;
  v->f_files = v->f_ffree = 65536;
  v->f_namelen = 255;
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

extern "C" int statfs(const char*, struct statfs* v) {
  fill(v);
  return 0;
}

extern "C" int fstatfs(int, struct statfs* v) {
  fill(v);
  return 0;
}

// Prints the short DOS form of an absolute host path ("C:\WORK\MYDIR~1\FONTS"),
// as the editor's DOS disk shows it. Exit status 1 when it has none.
#include <cstdio>

#include "platform/dos_host.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dos_short_path ABSOLUTE_HOST_PATH\n");
    return 2;
  }
  std::string path = dos::dos_path_of(argv[1]);
  if (path.empty()) {
    std::fprintf(stderr, "dos_short_path: no DOS form for %s\n", argv[1]);
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}

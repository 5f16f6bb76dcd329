// mkfont sheet|title FILE: writes the glyph sheet or the title picture as a
// page image file.
#include "mkfont.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "sheet") != 0 && std::strcmp(argv[1], "title") != 0)) {
    std::fprintf(stderr, "usage: mkfont sheet|title FILE\n");
    return 2;
  }
  const bool sheet = std::strcmp(argv[1], "sheet") == 0;
  const mkfont::page pg = sheet ? mkfont::glyph_sheet() : mkfont::title_picture();
  if (!mkfont::write_page_file(argv[2], pg)) {
    std::fprintf(stderr, "mkfont: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

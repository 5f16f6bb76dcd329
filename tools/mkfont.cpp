// mkfont sheet|title FILE: writes the glyph sheet or the title picture as a
// page image file.
#include "mkfont.h"

#include <cstdio>
#include <cstring>

#include "tool_files.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "sheet") != 0 && std::strcmp(argv[1], "title") != 0)) {
    std::fprintf(stderr, "usage: mkfont sheet|title FILE\n");
    return 2;
  }
  const bool sheet = std::strcmp(argv[1], "sheet") == 0;
  const formats::Picture pg = sheet ? mkfont::glyph_sheet() : mkfont::title_picture();
  return tools::write_file("mkfont", argv[2], [&] { return formats::write_page_file(pg); }) ? 0 : 1;
}

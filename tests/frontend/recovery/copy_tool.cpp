// The window tests' view of editor states:
//   qzx-copy-tool dump COPY OUT     a recovery copy's pages, palette and settings
//   qzx-copy-tool replay SCRIPT OUT the same of qzx-replay's editor at the end of
//                                   SCRIPT (which must leave it on the main screen)
// OUT is the same layout for both, with the DOS directory left out (the runs
// being compared work in different directories). Status 1 and a message when
// the copy is refused or the script fails.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/rest.h"
#include "frontend/recovery/copy_file.h"
#include "frontend/recovery/store.h"
#include "frontend/replay/replay.h"

namespace {

int write_state(session_state& s, const char* out) {
  s.settings.drive = 0;
  std::memset(s.settings.dir, 0, sizeof s.settings.dir);
  std::vector<uint8_t> bytes = recovery::state_bytes(s);
  std::ofstream f(out, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!f) {
    std::fprintf(stderr, "qzx-copy-tool: cannot write %s\n", out);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: qzx-copy-tool dump COPY OUT | replay SCRIPT OUT\n");
    return 2;
  }
  auto s = std::make_unique<session_state>();
  std::string mode = argv[1];
  if (mode == "dump") {
    recovery::copy_heading h;
    std::string why = recovery::load(argv[2], s.get(), &h);
    if (!why.empty()) {
      std::fprintf(stderr, "qzx-copy-tool: %s refused: %s\n", argv[2], why.c_str());
      return 1;
    }
    return write_state(*s, argv[3]);
  }
  if (mode == "replay") {
    std::ifstream in(argv[2]);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    int status = replay::run(text.str(), {}, &error);
    if (status != 124) {
      std::fprintf(stderr, "qzx-copy-tool: the script ended with status %d %s\n", status,
                   error.c_str());
      return 1;
    }
    session_copy_now(s.get(), rest_main);
    return write_state(*s, argv[3]);
  }
  std::fprintf(stderr, "qzx-copy-tool: unknown mode %s\n", argv[1]);
  return 2;
}

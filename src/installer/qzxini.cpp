// qzxini: shows or sets the directory of the interface files stored in the
// editor's executable `qzx` in the current directory. The file is recognised
// by its exact length; only the bytes of the font_dir field are written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer/host.h"
#include "qzxini_constants.h"

namespace {

// The editor's file name; the Windows build names qzx.exe.
#ifndef QZX_EDITOR_FILE
#define QZX_EDITOR_FILE "qzx"
#endif
constexpr char editor_name[] = QZX_EDITOR_FILE;

// The command tail: the arguments joined by single blanks, blanks in front
// skipped.
std::string command_tail(const std::vector<std::string>& args) {
  std::string tail;
  for (size_t i = 0; i < args.size(); i++) {
    if (i > 0) tail += ' ';
    tail += args[i];
  }
  const std::size_t first = tail.find_first_not_of(' ');
  tail.erase(0, first == std::string::npos ? tail.size() : first);
  return tail;
}

int fail(const char* message) {
  std::printf("\a%s\n", message);
  return 1;
}

// DOS's read-only attribute: no one may write the file.
bool read_only(const char* name) {
  using std::filesystem::perms;
  std::error_code ec;
  const perms p = std::filesystem::status(name, ec).permissions();
  if (ec) return true;
  return (p & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}

// Options start with "--", which no DOS directory does; true when one was
// handled, with the exit status in *status.
bool option(const std::vector<std::string>& args, int* status) {
  if (args.empty() || args[0].rfind("--", 0) != 0) return false;
  const std::string arg = args[0];
  *status = 0;
  if (arg == "--help" && args.size() == 1) {
    std::printf(
        "usage: qzxini [DIRECTORY]\n"
        "Shows or sets the directory of the interface files (QZX31.FNT, QZX31TIT.FNT) stored\n"
        "in the editor %s of the current directory. %s\n"
        "Exits 1 when it changed nothing because of an error.\n",
        editor_name, directory_help());
  } else if (arg == "--version" && args.size() == 1) {
    std::printf("qzxini (QZX) %s\n%s\n", QZX_VERSION, QZX_NOTICE);
  } else {
    std::fprintf(stderr, "qzxini: unknown option %s\nusage: qzxini [--help] [DIRECTORY]\n",
                 arg.c_str());
    *status = 2;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = program_arguments(argc, argv);
  int status = 0;
  if (option(args, &status)) return status;
  const std::string dir = command_tail(args);
  std::printf("<<< QZX 3.1 INITIAL Program >>>\n\n");

  std::ifstream in(editor_name, std::ios::binary | std::ios::ate);
  const long length = in ? static_cast<long>(in.tellg()) : 0;
  if (length <= 0) return fail("qzx Not found...");
  if (length != editor_length) return fail("qzx Not File...");

  std::string stored;
  in.seekg(field_offset);
  for (long i = 0; i < field_size; i++) {
    const int c = in.get();
    if (c == 0 || c == std::char_traits<char>::eof()) break;
    stored += static_cast<char>(c);
  }
  in.close();

  if (dir.empty()) {
    std::printf(" Usage : qzxini directory\nSample : qzxini C:\\QZX\\\n\nNow Directory > %s\n",
                stored.c_str());
    return 0;
  }

  // The closing backslash and the zero must fit, as typed and as stored.
  auto fits = [](std::string t) {
    if (t.back() != '\\') t += '\\';
    return static_cast<long>(t.size()) + 1 <= field_size;
  };
  if (!fits(dir))
    return fail("Directory Too Long... (127 characters at most, with the closing \\)");
  std::string why;
  std::string text = stored_form(dir, &why);
  if (text.empty()) return fail(why.c_str());
  if (!fits(text))
    return fail("Directory Too Long... (127 characters at most, with the closing \\)");
  if (text.back() != '\\') text += '\\';
  text += '\0';

  if (read_only(editor_name)) return fail("qzx Read Only... (not changed)");
  std::fstream io(editor_name, std::ios::binary | std::ios::in | std::ios::out);
  if (!io) return fail("qzx Cannot Write... (not changed)");
  io.seekp(field_offset);
  io.write(text.data(), static_cast<std::streamsize>(text.size()));
  io.close();
  if (!io) return fail("qzx Write Error...");
  std::printf("Change Complete..\n");
  return 0;
}

#include "installer/host.h"

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

const char* directory_help() {
  return "DIRECTORY is a DOS path as the editor\n"
         "sees the disk (C: is the host's root, short names for long components, no blanks),\n"
         "for example C:\\USR\\SHARE\\QZX.";
}

// A DOS path as the editor sees the disk, a-z upper-cased. The editor's paths
// end at a blank, so one with a blank could never be its directory.
std::string stored_form(const std::string& typed, std::string* why) {
  if (typed.find(' ') != std::string::npos) {
    *why = "Directory With Blank... (the editor's paths end at a blank: give its short DOS form)";
    return "";
  }
  std::string out = typed;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

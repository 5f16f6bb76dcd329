// What qzxini asks of its host: its arguments, and the form in which the
// editor is to store a directory. One implementation per host (host_posix.cpp,
// host_win32.cpp).
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name, as UTF-8 (Windows: from its wide
// command line, so any folder name comes through).
std::vector<std::string> program_arguments(int argc, char** argv);

// --help's words on DIRECTORY.
const char* directory_help();

// The directory the user typed, in the form the editor is to store it (no
// closing backslash): one the editor starts from. "" and *why when there is
// none.
std::string stored_form(const std::string& typed, std::string* why);

// Whole-process helpers for the installer tests: built programs, scratch
// directories, files as byte strings.
#pragma once

#include <string>
#include <vector>

namespace installer_test {

struct result {
  int status = -1;  // exit status, -1 when the program did not exit normally
  std::string out;  // standard output
};

// Runs `program` with `args` in directory `dir`.
result run(const std::string& program, const std::vector<std::string>& args,
           const std::string& dir);

std::string built(const std::string& name);  // a program or file of this build
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);

// A fresh directory, removed with its contents when the object goes.
struct scratch_dir {
  std::string path;
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
};

}  // namespace installer_test

/*
 * Runs a built program to its end in a chosen directory and collects its exit status and standard
 * output; standard error is left uncaptured. Tests make a scratch_dir, fill it with write_file,
 * pass its path to run, then check the files left there.
 */
#include "process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace installer_test {

result run(const std::string& program, const std::vector<std::string>& args,
           const std::string& dir) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The directory changes first, so a relative program path would be looked up from dir. If
    // either call fails, the child ends with 127.
    if (chdir(dir.c_str()) == 0) execv(program.c_str(), argv.data());
    _exit(127);
  }
  // While the parent holds this write end, the read loop never sees end of file.
  close(fds[1]);
  result r;
  char buf[4096];
  // Drained before waitpid, since a child filling the pipe would block and never exit.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, n);
  close(fds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  return r;
}

std::string built(const std::string& name) { return std::string(QZX_BINARY_DIR) + "/" + name; }

// A file that cannot be opened reads as empty.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

scratch_dir::scratch_dir() {
  // Process id and counter keep names apart: qzxini_test_812_0, then qzxini_test_812_1.
  static std::atomic<int> counter{0};
  path = (std::filesystem::temp_directory_path() /
          ("qzxini_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++)))
             .string();
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
}

scratch_dir::~scratch_dir() {
  // Taking ec keeps a missing qzx from throwing here.
  std::error_code ec;
  std::filesystem::permissions(path + "/qzx", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path, ec);
}

}  // namespace installer_test

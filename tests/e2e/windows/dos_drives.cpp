// The DOS disk on Windows, run under wine from a folder on C: (the wine
// prefix's drive_c) with a scratch folder on Z: (wine's view of the Linux
// root) that holds "my drawings.qzx":
//   dos_drives.exe START SCRATCH ALIAS
// START is the DOS form of the start folder without "C:\", SCRATCH the
// Windows path of the scratch folder, ALIAS the short name the Linux build
// gives "my drawings.qzx". Prints one line per check; exits 1 when
// one fails. check.py then looks at the files from the Linux side.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) failures++;
}

bool write_file(const std::string& path, const char* bytes, uint16_t n) {
  int h = 0;
  uint16_t done = 0;
  return dos::create(path.c_str(), 0, &h) == dos::ok && dos::write(h, bytes, n, &done) == dos::ok &&
         done == n && dos::close(h) == dos::ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string start = argv[1], scratch = argv[2], alias = argv[3];
  pc::machine_reset();
  char cwd[128];
  check(dos::get_drive() == 2, "started on C:, the current drive is C:");
  check(dos::get_cwd(0, cwd) == dos::ok && start == cwd,
        "the current directory is the start folder");
  check(dos::get_cwd(3, cwd) == dos::ok && start == cwd, "drive 3 (C:) names the same directory");

  // Files on another drive by its letter; bytes as written (binary mode).
  const char bytes[] = "a\r\nb\n\x1a\x00z";
  const std::string fresh = scratch + "\\NEW.QZX";
  check(write_file(fresh, bytes, sizeof bytes), "create and write " + fresh);
  int h = 0;
  char back[32] = {};
  uint16_t got = 0;
  check(dos::open(fresh.c_str(), 0, &h) == dos::ok && dos::read(h, back, sizeof back, &got) == 0 &&
            got == sizeof bytes && std::memcmp(back, bytes, got) == 0 && dos::close(h) == dos::ok,
        "read back byte for byte");

  // A long name is listed under the alias the Linux build gives it.
  dos::find_t f{};
  std::string listed;
  for (int rc = dos::find_first((scratch + "\\*.QZX").c_str(), 0, &f); rc == dos::ok;
       rc = dos::find_next(&f))
    listed += std::string(f.name) + " ";
  // (in byte order of the host names, as on Linux)
  check(listed == "NEW.QZX " + alias + " ",
        "the listing shows NEW.QZX and " + alias + ": " + listed);
  // The save's replacement: a finished file renamed over an existing one.
  check(dos::rename(fresh.c_str(), (scratch + "\\" + alias).c_str()) == dos::ok,
        "rename replaces the long-named file through its alias");

  // Another drive becomes current with a directory on it; C: keeps its own.
  check(dos::chdir(scratch.c_str()) == dos::ok && dos::get_drive() == 25,
        "chdir to Z: makes Z: current");
  check(write_file("REL.TXT", "z", 1), "a relative name lands in Z:'s current directory");
  dos::set_drive(2);
  check(dos::get_drive() == 2 && dos::get_cwd(0, cwd) == dos::ok && start == cwd,
        "back on C:, its current directory is the start folder again");

  uint16_t spc = 0, fr = 0, bps = 0, total = 0;
  check(dos::disk_free(0, &spc, &fr, &bps, &total) == dos::ok && total > 0,
        "free space of the current drive");
  check(dos::open("Q:\\NONE.TXT", 0, &h) == dos::err_path_not_found,
        "a drive the host lacks is a missing path");
  check(dos::get_cwd(17, cwd) == dos::err_invalid_drive, "and an invalid drive for get_cwd");
  return failures ? 1 : 0;
}

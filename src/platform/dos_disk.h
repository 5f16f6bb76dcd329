// Internal to the DOS stand-in: how host directories look as a DOS disk
// (8.3 names and short aliases), path resolution, and the per-module resets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_fs.h"
#include "platform/pc.h"

namespace dos::disk {

// One host directory entry as DOS shows it.
struct entry {
  std::string host;  // the host's name
  std::string dos;   // 8.3 name or generated alias, upper case
  bool is_dir;
};

using host_fs::status;

// The host path of `name` in directory `dir`.
inline std::string child(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The regular files and directories of a host directory, sorted by the byte
// value of their names, kept between calls while the directory is unchanged
// (dos_dir_cache.cpp).
struct dir_entry {
  std::string name;
  bool is_dir;
};
std::vector<dir_entry> read_dir(const std::string& host_dir);
// Drops what read_dir keeps: the program created, removed or renamed a file.
void forget_dirs();

bool fits_83(const std::string& name);
// A name DOS (and Windows) takes for a device in every directory, with any
// extension: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 ("con.qzx" too).
// No file of such a name is created, opened, renamed or deleted: a save to
// it fails as a save to a device fails.
bool names_device(const std::string& name);
std::string upper(std::string s);
// The n-th (1, 2, ...) short alias to try for a host name that does not fit
// 8.3; the first that no sibling holds is the name's alias.
std::string alias_candidate(const std::string& host, int n);
// Orders the names of a directory that need an alias (given in byte order)
// for numbering: names that share their first candidate oldest first, by
// the birth time the file system records (in byte order where it records
// none), so that a sibling made later never takes the number of a name
// that was there before.
void alias_order(const std::string& host_dir, std::vector<entry*>* names);

// The regular files and directories of a host directory, sorted by the byte
// value of their host names, each with its DOS name. Empty when unreadable.
std::vector<entry> list(const std::string& host_dir);

// A DOS path resolved against the host file system.
struct resolved {
  std::string host;  // host path of the whole path (last part as given if missing)
  std::string dir;   // host directory that holds the last part
  std::string name;  // last part: the host name if it exists, else as given
  bool exists = false;
  bool is_dir = false;
  bool root = false;
  status st;
};
// 0, or err_path_not_found when a directory on the way is missing or the
// drive is not C:.
int resolve(const char* path, resolved* r);

uint8_t attributes(const status& st);  // 10h, or 20h plus 01h
void dos_time(const status& st, uint16_t* time, uint16_t* date);
// The DOS error a host errno stands for.
int error_of(int err);

// Every DOS call costs a fixed time, plus a little per KB it transfers.
inline void charge(uint32_t bytes = 0) {
  pc::detail::g_epoch++;
  pc::step(pc::cost::dos + pc::ns_t(bytes) * 50'000 / 1024);
}

void reset_files();
void reset_find();
void reset_memory(uint32_t memory_kb);
void reset_misc();
void reset_aliases();

}  // namespace dos::disk

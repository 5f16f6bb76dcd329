// The host's file system as the DOS disk sees it: the few calls that differ
// between hosts, one implementation per host (host_fs_posix.cpp,
// host_fs_win32.cpp; the build picks one).
//
// An absolute host path is a root followed by '/'-separated components: the
// root is "" on POSIX hosts (so "/home/a"), a drive ("D:") on Windows (so
// "D:/work/a"). Failures return -1 (or false) with errno set.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace dos::host_fs {

struct status {
  bool is_dir = false;
  bool is_file = false;  // a regular file
  bool read_only = false;
  uint64_t size = 0;
  int64_t mtime = 0;  // seconds since 1970 (UTC)
  // What shows a change of a directory: identity, change times in ns, size.
  uint64_t device = 0, inode = 0;
  int64_t modified_ns = 0, changed_ns = 0;
};
bool stat(const std::string& path, status* st);

// The regular files and directories of a directory ("." and ".." left out);
// false when it cannot be read.
struct dir_item {
  std::string name;
  bool is_dir;
};
bool read_dir(const std::string& dir, std::vector<dir_item>* out);

// Roots and drives. split_root: false for a path that is not absolute.
bool split_root(const std::string& path, std::string* root, std::string* rest);
// The root that DOS drive `letter` ('A' to 'Z') stands for; false when the
// host has no such drive.
bool drive_root(char letter, std::string* root);
char drive_letter(const std::string& root);
// The current directory (letter 0), or the one of drive `letter`, absolute.
bool current_dir(char letter, std::string* path);
int change_dir(const std::string& path);

// Files, in untranslated bytes. access: 0 read, 1 write, 2 read/write.
int open_file(const std::string& path, int access);
// Creates, or opens without truncating, for reading and writing; read_only
// marks the file so.
int create_file(const std::string& path, bool read_only);
// Takes the exclusive write lock on an open file; false when another open
// file (another process) holds it. A file system without locks lets every
// writer in.
bool lock_for_writing(int fd);
int truncate_fd(int fd);  // to no bytes
long read_fd(int fd, void* buf, unsigned long n);
long write_fd(int fd, const void* buf, unsigned long n);
int64_t seek_fd(int fd, int64_t offset, int whence);  // whence 0 set, 1 current, 2 end
int close_fd(int fd);
// The error of a write that came up short because the disk is full.
bool disk_full(int err);
int remove_file(const std::string& path);
// Puts `from` in place of `to` in one step, replacing an existing `to`.
int replace(const std::string& from, const std::string& to);
// Free and total bytes of the disk that holds `path`.
bool disk_space(const std::string& path, uint64_t* free_bytes, uint64_t* total_bytes);

std::tm local_time(int64_t seconds);
// The directory of the running program's executable, "" when unknown.
std::string program_dir();
int64_t wall_ns();  // the wall clock, ns since 1970

}  // namespace dos::host_fs

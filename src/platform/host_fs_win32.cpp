// The DOS disk's host calls on Windows: every drive letter is the host's own
// (C: is C:, D: is D:), names are UTF-8 on our side and UTF-16 towards
// Windows, files are opened in binary mode, and a replacement is one
// MoveFileExW.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "platform/host_fs.h"

namespace dos::host_fs {

namespace {

// Carries out the DOS disk's file, directory and clock requests through the Windows API and the C
// runtime's descriptors. Paths come in as UTF-8 and go out through wide or wpath; names and
// directories from Windows return through narrow, with slashed turning backslashes round. Many of
// the direct API calls report errors through fail, which turns the Windows error into errno, while
// the runtime's calls set errno themselves. The state kept between calls belongs to the process:
// the current directory and one environment variable per drive visited.
std::wstring wide(const std::string& s) {
  if (s.empty()) return {};
  // The first call only measures. The length is passed explicitly, so n counts no terminating zero
  // and the string needs no trimming.
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

std::string narrow(const wchar_t* w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  // With a length of -1 the count includes the terminating zero: 1 means an empty string and 0 a
  // failed conversion. "abc" gives n = 4 and a string of 3.
  if (n <= 1) return {};
  std::string s(size_t(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
  return s;
}

// A path as Windows takes it: a bare drive root "D:" needs its separator.
std::wstring wpath(const std::string& path) {
  return wide(path.size() == 2 && path[1] == ':' ? path + "/" : path);
}

// 100 ns units since 1601 -> ns since 1970.
int64_t ns_of(const FILETIME& t) {
  uint64_t v = (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  // The constant is the distance from 1601 to 1970 in 100 ns units. A value of 116444736010000000
  // leaves 10,000,000 units, which times 100 is 1,000,000,000 ns, one second after 1970 began.
  return (int64_t(v) - 116444736000000000LL) * 100;
}

// Keeps a missing file (ENOENT) apart from a missing directory or malformed path (ENOTDIR); an
// error not listed becomes EACCES.
int errno_of(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
      return ENOENT;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
      return ENOTDIR;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EACCES;
  }
}

int fail() {
  // Must run directly after the failed call, since another API call may overwrite the last error.
  errno = errno_of(GetLastError());
  return -1;
}

std::string slashed(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

}  // namespace

bool stat(const std::string& path, status* st) {
  WIN32_FILE_ATTRIBUTE_DATA a{};
  if (!GetFileAttributesExW(wpath(path).c_str(), GetFileExInfoStandard, &a)) {
    fail();
    return false;
  }
  *st = status{};
  st->is_dir = (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  st->is_file = !st->is_dir && (a.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
  // A directory is never reported read-only, because Windows does not use that attribute to forbid
  // changes in a directory.
  st->read_only = !st->is_dir && (a.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  st->size = (uint64_t(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
  st->modified_ns = ns_of(a.ftLastWriteTime);
  // The creation time stands in changed_ns; device and inode stay 0 from the reset above.
  st->changed_ns = ns_of(a.ftCreationTime);
  st->mtime = st->modified_ns / 1'000'000'000;
  return true;
}

bool read_dir(const std::string& dir, std::vector<dir_item>* out) {
  std::string pattern = dir.empty() || dir.back() != '/' ? dir + "/*" : dir + "*";
  WIN32_FIND_DATAW d{};
  HANDLE h = FindFirstFileExW(wide(pattern).c_str(), FindExInfoBasic, &d, FindExSearchNameMatch,
                              nullptr, 0);
  // No match at all means an empty directory, which happens in a drive root because it has no "."
  // entry. That is a success with nothing added.
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    std::string name = narrow(d.cFileName);
    if (name.empty() || name == "." || name == "..") continue;
    if (d.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) continue;
    out->push_back(dir_item{std::move(name), (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(h, &d));
  FindClose(h);
  return true;
}

bool split_root(const std::string& path, std::string* root, std::string* rest) {
  // The separator is required: "D:work" is relative to the current directory of D: and so is not
  // absolute.
  if (path.size() < 3 || path[1] != ':' || (path[2] != '/' && path[2] != '\\')) return false;
  char d = path[0];
  if (d >= 'a' && d <= 'z') d = char(d - 'a' + 'A');
  if (d < 'A' || d > 'Z') return false;
  *root = std::string(1, d) + ":";
  *rest = slashed(path.substr(2));
  return true;
}

bool drive_root(char letter, std::string* root) {
  if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
  // Bit 0 of the drive mask is A:, so D: tests bit 3, the value 8.
  if (letter < 'A' || letter > 'Z' || !(GetLogicalDrives() & (1u << (letter - 'A')))) return false;
  *root = std::string(1, letter) + ":";
  return true;
}

char drive_letter(const std::string& root) { return root.empty() ? 'C' : root[0]; }

bool current_dir(char letter, std::string* path) {
  wchar_t buf[MAX_PATH * 2];
  DWORD n;
  if (letter == 0) {
    n = GetCurrentDirectoryW(MAX_PATH * 2, buf);
  } else {
    // The drive's own current directory, as Windows keeps it for each drive.
    wchar_t drive[3] = {wchar_t(letter), L':', 0};
    // A bare "D:" is a relative path to Windows, so its full path is that drive's current
    // directory.
    n = GetFullPathNameW(drive, MAX_PATH * 2, buf, nullptr);
  }
  // A result as large as the buffer or larger is the size needed, and buf then holds no usable
  // path.
  if (n == 0 || n >= MAX_PATH * 2) return false;
  *path = slashed(narrow(buf));
  std::string root, rest;
  // A network directory such as "//server/share" has no drive letter and yields false, though
  // *path has been written by then.
  return split_root(*path, &root, &rest);
}

namespace {
// Each drive remembers its current directory in the hidden variable "=D:",
// as the command prompt keeps them, so that it is the drive's current
// directory again when the program comes back to it.
void remember_current_dir() {
  // A current directory without a drive letter is not remembered, as there is no variable name for
  // it.
  std::string now, root, rest;
  if (current_dir(0, &now) && split_root(now, &root, &rest))
    SetEnvironmentVariableW(wide("=" + root).c_str(), wide(now).c_str());
}
}  // namespace

int change_dir(const std::string& path) {
  remember_current_dir();  // the drive being left
  if (!SetCurrentDirectoryW(wpath(path).c_str())) return fail();
  // Repeated after the move, so that the drive just entered has its new directory on record too.
  remember_current_dir();
  return 0;
}

int open_file(const std::string& path, int access) {
  static const int flags[3] = {_O_RDONLY, _O_WRONLY, _O_RDWR};
  // Binary mode stops the runtime from translating line ends and from treating Ctrl-Z as end of
  // file; _O_NOINHERIT keeps the descriptor from child processes.
  return _wopen(wpath(path).c_str(), flags[access] | _O_BINARY | _O_NOINHERIT);
}

int create_file(const std::string& path, bool read_only) {
  std::wstring w = wpath(path);
  int fd = _wopen(w.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                  read_only ? _S_IREAD : _S_IREAD | _S_IWRITE);
  // The permission given to _wopen applies only to a new file, so an existing one is marked here.
  // The descriptor already open keeps its write access.
  if (fd >= 0 && read_only) _wchmod(w.c_str(), _S_IREAD);
  return fd;
}

// A lock of the whole file (Windows enforces it on every other handle).
bool lock_for_writing(int fd) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  // A zeroed OVERLAPPED starts the locked range at offset 0, and the two MAXDWORD halves make it
  // longer than any file.
  OVERLAPPED at{};
  if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                 &at))
    return true;
  // Only a lock held elsewhere refuses the writer; other errors, such as a file system without
  // locking, let it through.
  return GetLastError() != ERROR_LOCK_VIOLATION;
}

int truncate_fd(int fd) {
  // _chsize_s returns the error code itself, which is put into errno to match the other calls.
  int err = _chsize_s(fd, 0);
  if (err != 0) errno = err;
  return err == 0 ? 0 : -1;
}

long read_fd(int fd, void* buf, unsigned long n) { return _read(fd, buf, unsigned(n)); }

long write_fd(int fd, const void* buf, unsigned long n) { return _write(fd, buf, unsigned(n)); }

int64_t seek_fd(int fd, int64_t offset, int whence) {
  static const int how[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  return _lseeki64(fd, offset, how[whence]);
}

int close_fd(int fd) { return _close(fd); }

bool disk_full(int err) { return err == ENOSPC || err == EFBIG; }

int remove_file(const std::string& path) { return DeleteFileW(wpath(path).c_str()) ? 0 : fail(); }

int replace(const std::string& from, const std::string& to) {
  // Write-through makes the call wait until the move has reached the disk.
  return MoveFileExW(wpath(from).c_str(), wpath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : fail();
}

bool disk_space(const std::string& path, uint64_t* free_bytes, uint64_t* total_bytes) {
  ULARGE_INTEGER avail{}, total{};
  // The first figure is what the calling user may still use, so a disk quota can make it smaller
  // than the disk's free space.
  if (!GetDiskFreeSpaceExW(wpath(path).c_str(), &avail, &total, nullptr)) return false;
  *free_bytes = avail.QuadPart;
  *total_bytes = total.QuadPart;
  return true;
}

std::tm local_time(int64_t seconds) {
  __time64_t t = seconds;
  std::tm tm{};
  _localtime64_s(&tm, &t);
  return tm;
}

std::string program_dir() {
  wchar_t buf[MAX_PATH * 2];
  DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH * 2);
  // A path that does not fit is cut off and returns the full buffer size, so that case counts as
  // unknown.
  if (n == 0 || n >= MAX_PATH * 2) return "";
  std::string path = slashed(narrow(buf));
  size_t cut = path.rfind('/');
  // "C:/x.exe" gives "C:", the form of a drive root used here, to which wpath adds the separator.
  return cut == std::string::npos ? "" : path.substr(0, cut);
}

int64_t wall_ns() {
  FILETIME t{};
  GetSystemTimePreciseAsFileTime(&t);
  return ns_of(t);
}

}  // namespace dos::host_fs

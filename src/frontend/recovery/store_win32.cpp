// The recovery store on Windows: %LOCALAPPDATA%\QZX, one NAME.lock per
// running qzx.exe held with LockFileEx for the life of the process (Windows
// lets the lock go when the process ends, however it ends), NAME.qzxr
// written through the host's safe writer (a temporary file, FlushFileBuffers,
// MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
// Paths are UTF-8 on our side and wide towards Windows. A lock is kept as a
// C runtime descriptor over its handle, so the store's interface is the
// POSIX one's.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "frontend/recovery/store.h"
#include "host/replace.h"

namespace recovery {

namespace fs = std::filesystem;

namespace {

constexpr const char* copy_ext = ".qzxr";

// Going through u8string makes the path read the bytes as UTF-8; a plain string would be taken in
// the system's own code page, and names outside it would break.
fs::path path_of(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_of(const fs::path& p) {
  std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

// Windows allocates the text, so it is given back with LocalFree. When there is no text for the
// code, 5 for example becomes "error 5". System messages end in a full stop and a line break,
// which are cut so that the text can stand inside a longer line.
std::string message(DWORD e) {
  wchar_t* text = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, e, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = text ? utf8_of(fs::path(text)) : "error " + std::to_string(e);
  LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.'))
    out.pop_back();
  return out;
}

// The name before the tail must not be empty, so a bare ".tmp" does not match.
bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A lock taken without waiting: a descriptor over its handle, or -1 when
// another process holds it (or it cannot be opened).
int try_lock(const std::string& path) {
  // Opening succeeds even while another process holds the lock, so LockFileEx alone decides who
  // owns it. FILE_SHARE_DELETE is needed because the lock file is deleted by name while this
  // handle is still open. OPEN_ALWAYS makes the file when it is missing.
  HANDLE h = CreateFileW(path_of(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  // All zero, so the one locked byte is at offset 0. Windows allows locking past the end of a
  // file, and the lock file can therefore stay empty.
  OVERLAPPED at{};
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    CloseHandle(h);
    return -1;
  }
  // From here the descriptor owns the handle, and _close closes both and ends the lock. Only when
  // no descriptor could be made is the handle closed directly.
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR);
  if (fd < 0) CloseHandle(h);
  return fd;
}

// The result is dropped: a file that is already gone is no error for the callers.
void remove_file(const std::string& path) { DeleteFileW(path_of(path).c_str()); }

}  // namespace

std::string default_dir() {
  // Read as wide text, so a user's folder with letters outside the code page survives the
  // conversion to UTF-8.
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (!local || !*local) return "";
  return utf8_of(fs::path(local) / L"QZX");
}

orphan::orphan(orphan&& o) noexcept
    : name(std::move(o.name)), path(std::move(o.path)), heading(o.heading), lock_fd(o.lock_fd) {
  // Leaves the moved-from orphan without a lock, so that its destructor does not close the
  // descriptor its new owner holds.
  o.lock_fd = -1;
}

orphan& orphan::operator=(orphan&& o) noexcept {
  if (this == &o) return *this;
  // A lock held by the target is let go before it takes over the other one.
  if (lock_fd >= 0) _close(lock_fd);
  name = std::move(o.name);
  path = std::move(o.path);
  heading = o.heading;
  lock_fd = o.lock_fd;
  o.lock_fd = -1;
  return *this;
}

orphan::~orphan() {
  if (lock_fd >= 0) _close(lock_fd);
}

store::store(const std::string& dir) : dir_(dir) {
  if (dir_.empty()) {
    problem_ = "no state directory (LOCALAPPDATA is not set)";
    return;
  }
  std::error_code ec;
  fs::create_directories(path_of(dir_), ec);
  // This test decides, not the creation before it: a directory that was already there is just as
  // good. ec then holds the result of this call.
  if (!fs::is_directory(path_of(dir_), ec)) {
    problem_ = "cannot use " + dir_ + ": " + (ec ? ec.message() : "not a directory");
    return;
  }
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  char name[64];
  // The time comes in two 32-bit halves, joined into one number of 100 ns steps: high 1 and low 2
  // give 100000002 in hex. It tells this run from an earlier one that had the same process number.
  std::snprintf(name, sizeof name, "%lu-%llx", static_cast<unsigned long>(GetCurrentProcessId()),
                (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  name_ = name;
  copy_path_ = dir_ + "\\" + name_ + copy_ext;
  temp_path_ = dir_ + "\\" + name_ + ".tmp";
  lock_path_ = dir_ + "\\" + name_ + ".lock";
  // A descriptor of 0 or more is what usable() tests; without it the other methods leave the
  // directory alone.
  lock_fd_ = try_lock(lock_path_);
  if (lock_fd_ < 0) problem_ = "cannot use " + dir_ + ": " + message(GetLastError());
}

// Deletes the lock file by name first and closes the descriptor after, so the lock is held until
// the end.
store::~store() {
  if (lock_fd_ < 0) return;
  // A copy still here is work to recover: its lock file stays with it.
  if (!has_copy_) remove_file(lock_path_);
  _close(lock_fd_);
}

std::string load(const std::string& path, session_state* out, copy_heading* h) {
  std::error_code ec;
  // Looked at before opening, so a device or pipe with a copy's name is never opened.
  fs::file_status st = fs::status(path_of(path), ec);
  if (ec) return "it cannot be read: " + ec.message();
  if (!fs::is_regular_file(st)) return "it is not a file";
  std::ifstream in(path_of(path), std::ios::binary);
  if (!in) return "it cannot be read";
  std::vector<uint8_t> bytes;
  char buf[65536];
  // The last block is usually short, which makes read fail although bytes came; gcount keeps
  // those. A file of 70000 bytes gives 65536, then 4464, then 0, which ends the loop.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buf, buf + in.gcount());
    // Tested after each block, so at most one block is held beyond the limit of 4194304 bytes.
    if (bytes.size() > (4u << 20)) return "it is far too long";
  }
  // Reaching the end also sets the fail state, so only bad() tells a real read error.
  if (in.bad()) return "it cannot be read";
  return decode(bytes.data(), bytes.size(), out, h);
}

namespace {

// What a copy's heading says, from its first bytes: "" or why it is refused.
std::string read_heading(const std::string& path, copy_heading* h) {
  std::error_code ec;
  fs::file_status st = fs::status(path_of(path), ec);
  if (ec) return "it cannot be read: " + ec.message();
  if (!fs::is_regular_file(st)) return "it is not a file";
  uint64_t size = fs::file_size(path_of(path), ec);
  std::ifstream in(path_of(path), std::ios::binary);
  if (ec || !in) return "it cannot be read";
  uint8_t head[heading_bytes];
  // A file shorter than the buffer is no error here: gcount passes on how much came, and
  // decode_heading reports the copy as truncated.
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (in.bad()) return "it cannot be read";
  return decode_heading(head, size_t(in.gcount()), size, h);
}

}  // namespace

void store::refuse(const std::string& name, const std::string& why,
                   std::vector<std::string>* refusals) {
  std::string path = dir_ + "\\" + name + copy_ext, aside = path + ".refused";
  // Replaces an earlier refused file of that name. A failed move changes only the message.
  bool moved = MoveFileExW(path_of(path).c_str(), path_of(aside).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  remove_file(dir_ + "\\" + name + ".lock");
  refusals->push_back("recovery copy " + path + " refused: " + why +
                      (moved ? " (kept as " + aside + ")" : ""));
}

std::vector<orphan> store::orphans(std::vector<std::string>* refusals) {
  std::vector<orphan> found;
  if (!usable()) return found;
  std::vector<std::string> names, temps;
  std::error_code ec;
  // The directory is read to its end before any file is removed or renamed. An error ends the
  // loop, and the names found so far are still used.
  for (fs::directory_iterator it(path_of(dir_), ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = utf8_of(it->path().filename());
    if (ends_with(n, copy_ext)) names.push_back(n.substr(0, n.size() - std::strlen(copy_ext)));
    if (ends_with(n, ".tmp")) temps.push_back(n.substr(0, n.size() - 4));
  }
  for (const std::string& n : temps) {
    if (n == name_) continue;
    // This run's own name was skipped above; for another name, getting the lock shows that no
    // running process holds it.
    int fd = try_lock(dir_ + "\\" + n + ".lock");
    if (fd < 0) continue;  // its qzx.exe is running and writing
    remove_file(dir_ + "\\" + n + ".tmp");
    // When a copy exists its lock file is left for the next loop, which takes the lock again.
    if (std::find(names.begin(), names.end(), n) == names.end())
      remove_file(dir_ + "\\" + n + ".lock");
    _close(fd);
  }
  for (const std::string& n : names) {
    if (n == name_) continue;
    orphan o;
    o.name = n;
    o.path = dir_ + "\\" + n + copy_ext;
    // Held while the heading is read and during a refusal, then closed below. The orphan itself
    // keeps lock_fd at -1 until it is claimed.
    int lock = try_lock(dir_ + "\\" + n + ".lock");
    if (lock < 0) continue;  // a running qzx.exe owns it
    std::string why = read_heading(o.path, &o.heading);
    if (why.empty())
      found.push_back(std::move(o));
    else
      refuse(n, why, refusals);
    _close(lock);
  }
  // The largest time comes first, so the newest copy leads the list.
  std::sort(found.begin(), found.end(),
            [](const orphan& a, const orphan& b) { return a.heading.taken > b.heading.taken; });
  return found;
}

bool store::claim(orphan& o, session_state* state, std::vector<std::string>* refusals) {
  // A lock already held is kept: a second handle would be refused the locked byte even within the
  // same process.
  if (o.lock_fd < 0) o.lock_fd = try_lock(dir_ + "\\" + o.name + ".lock");
  if (o.lock_fd < 0) return false;  // another qzx.exe took it meanwhile
  // Reads everything again, as orphans saw only the heading and the lock was free in between. On a
  // refusal *state may already be partly overwritten.
  std::string why = load(o.path, state, &o.heading);
  if (why.empty()) return true;
  _close(o.lock_fd);
  o.lock_fd = -1;
  refuse(o.name, why, refusals);
  return false;
}

// Does nothing to an unclaimed orphan, and may be called twice. The files stay, so a later run can
// find the copy.
void store::release(orphan& o) {
  if (o.lock_fd >= 0) _close(o.lock_fd);
  o.lock_fd = -1;
}

void store::discard(orphan& o) {
  remove_file(o.path);
  release(o);
  remove_file(dir_ + "\\" + o.name + ".lock");
}

bool store::write(const std::vector<uint8_t>& bytes, std::string* error) {
  if (!usable()) {
    *error = problem_;
    return false;
  }
  host::replace_options how;
  // Given explicitly so that the temporary file carries this run's name, which is how orphans can
  // find and remove it if the run ends halfway.
  how.temp = path_of(temp_path_);
  host::replace_result done =
      host::replace_file(path_of(copy_path_), bytes.data(), bytes.size(), how);
  if (!done) {
    *error = "cannot write " + copy_path_ + ": " + done.reason;
    return false;
  }
  // Stays true when a later write fails, as the older copy is still in place; the destructor then
  // keeps the lock file.
  has_copy_ = true;
  return true;
}

// The lock is not let go, so write can be used again afterwards.
void store::remove() {
  if (!usable()) return;
  remove_file(copy_path_);
  remove_file(temp_path_);
  has_copy_ = false;
}

}  // namespace recovery

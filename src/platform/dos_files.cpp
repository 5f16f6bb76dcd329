// File handles over host files: create, open, read, write, seek, close,
// delete, rename and attributes, in untranslated bytes, over the host's
// calls (host_fs.h). A handle open for writing holds an exclusive lock on
// its host file, the way file sharing lets a DOS process own a file: a file
// another running process writes is neither truncated nor deleted, and what
// a process that died left half-written is free to take over.
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/dos_disk.h"
#include "platform/dos_host.h"
#include "platform/machine.h"

namespace dos {

using namespace disk;

namespace {

constexpr int first_handle = 5;
constexpr int max_open = 20;

struct open_file {
  int fd = -1;
  uint8_t mode = 0;  // 0 read, 1 write, 2 read/write
  std::string host;  // the host path, for the host's disk_changed
};

open_file g_files[max_open];
long g_fault_left = -1;  // bytes `write` may still write; negative = no fault
// A file written to was just closed: the rename or delete that completes a
// replacement is still to come.
bool g_settling = false;
pc::ns_t g_settled_at = 0;
constexpr pc::ns_t settle_time = 100'000'000;  // 100 ms

// Ends the settling after the DOS call that follows a closed write.
struct settle_guard {
  bool was = g_settling;
  ~settle_guard() {
    if (was) g_settling = false;
  }
};

open_file* file_of(int handle) {
  int i = handle - first_handle;
  if (i < 0 || i >= max_open || g_files[i].fd < 0) return nullptr;
  return &g_files[i];
}

int free_slot() {
  for (int i = 0; i < max_open; ++i)
    if (g_files[i].fd < 0) return i;
  return -1;
}

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool own(int fd) { return host_fs::lock_for_writing(fd); }

// Another process writes the host file now.
bool owned_elsewhere(const std::string& host) {
  int fd = host_fs::open_file(host, 0);
  if (fd < 0) return false;
  bool free = own(fd);
  host_fs::close_fd(fd);
  return !free;
}

int give_handle(int slot, int fd, uint8_t mode, const std::string& host, int* handle) {
  g_files[slot] = open_file{fd, mode, host};
  *handle = first_handle + slot;
  return ok;
}

}  // namespace

void disk::reset_files() {
  for (open_file& f : g_files) {
    if (f.fd >= 0) host_fs::close_fd(f.fd);
    f = open_file{};
  }
  g_fault_left = -1;
  g_settling = false;
}

bool file_write_in_progress() {
  for (const open_file& f : g_files)
    if (f.fd >= 0 && f.mode != 0) return true;
  return g_settling && pc::now() < g_settled_at + settle_time;
}

void fault_write_after(long bytes) { g_fault_left = bytes < 0 ? -1 : bytes; }

int create(const char* path, uint8_t attr, int* handle) {
  charge();
  resolved r;
  if (resolve(path, &r) != ok) return err_path_not_found;
  if (r.root || r.name.empty() || has_wildcard(r.name)) return err_path_not_found;
  if (names_device(r.name)) return err_access_denied;
  if (r.exists && (r.is_dir || r.st.read_only)) return err_access_denied;
  int slot = free_slot();
  if (slot < 0) return err_too_many_files;
  // Truncated only once it is ours.
  int fd = host_fs::create_file(r.host, (attr & attr_read_only) != 0);
  forget_dirs();
  if (fd < 0) return errno == ENOENT ? err_path_not_found : error_of(errno);
  if (!own(fd)) {
    host_fs::close_fd(fd);
    return err_sharing_violation;
  }
  if (host_fs::truncate_fd(fd) != 0) {
    int err = errno;
    host_fs::close_fd(fd);
    return error_of(err);
  }
  return give_handle(slot, fd, 2, r.host, handle);
}

int open(const char* path, uint8_t mode, int* handle) {
  charge();
  uint8_t access = mode & 7;
  if (access > 2) return err_invalid_access;
  resolved r;
  if (resolve(path, &r) != ok) return err_path_not_found;
  if (names_device(r.name)) return err_access_denied;
  if (!r.exists) return err_file_not_found;
  if (r.is_dir) return err_access_denied;
  if (access != 0 && r.st.read_only) return err_access_denied;
  int slot = free_slot();
  if (slot < 0) return err_too_many_files;
  int fd = host_fs::open_file(r.host, access);
  if (fd < 0) return error_of(errno);
  if (access != 0 && !own(fd)) {
    host_fs::close_fd(fd);
    return err_sharing_violation;
  }
  return give_handle(slot, fd, access, r.host, handle);
}

int read(int handle, void* buf, uint16_t n, uint16_t* got) {
  *got = 0;
  open_file* f = file_of(handle);
  if (!f) {
    charge();
    return err_invalid_handle;
  }
  if (f->mode == 1) {
    charge();
    return err_access_denied;
  }
  uint8_t* p = static_cast<uint8_t*>(buf);
  size_t done = 0;
  while (done < n) {
    long k = host_fs::read_fd(f->fd, p + done, n - done);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0 && done == 0) {
      charge();
      return err_access_denied;
    }
    if (k <= 0) break;
    done += size_t(k);
  }
  *got = uint16_t(done);
  charge(uint32_t(done));
  return ok;
}

int write(int handle, const void* buf, uint16_t n, uint16_t* written) {
  *written = 0;
  open_file* f = file_of(handle);
  if (!f) {
    charge();
    return err_invalid_handle;
  }
  if (f->mode == 0) {
    charge();
    return err_access_denied;
  }
  size_t want = n;
  if (g_fault_left >= 0 && want > size_t(g_fault_left)) want = size_t(g_fault_left);
  const uint8_t* p = static_cast<const uint8_t*>(buf);
  size_t done = 0;
  while (done < want) {
    long k = host_fs::write_fd(f->fd, p + done, want - done);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0 && done == 0 && !host_fs::disk_full(errno)) {
      charge();
      return err_access_denied;
    }
    if (k <= 0) break;  // a full disk: the count comes up short
    done += size_t(k);
  }
  if (g_fault_left >= 0) g_fault_left -= long(done);
  *written = uint16_t(done);
  charge(uint32_t(done));
  return ok;
}

int seek(int handle, int32_t offset, int whence, uint32_t* position) {
  charge();
  open_file* f = file_of(handle);
  if (!f) return err_invalid_handle;
  if (whence < 0 || whence > 2) return err_invalid_function;
  int64_t at = host_fs::seek_fd(f->fd, offset, whence);
  if (at < 0) return err_invalid_function;  // before the start of the file
  *position = at > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(at);
  return ok;
}

int close(int handle) {
  charge();
  open_file* f = file_of(handle);
  if (!f) return err_invalid_handle;
  bool closed = host_fs::close_fd(f->fd) == 0;
  bool wrote = f->mode != 0;
  std::string path = std::move(f->host);
  *f = open_file{};
  if (!wrote) return closed ? ok : err_access_denied;
  g_settling = true;
  g_settled_at = pc::now();
  if (!closed) return err_access_denied;
  return pc::host().disk_changed(pc::disk_change::written, path.c_str(), "") ? ok
                                                                             : err_access_denied;
}

int unlink(const char* path) {
  settle_guard settle;
  charge();
  resolved r;
  if (resolve(path, &r) != ok) return err_path_not_found;
  if (names_device(r.name)) return err_access_denied;
  if (!r.exists) return err_file_not_found;
  if (r.is_dir || r.st.read_only) return err_access_denied;
  if (owned_elsewhere(r.host)) return err_sharing_violation;
  forget_dirs();
  if (host_fs::remove_file(r.host) != 0) return error_of(errno);
  return pc::host().disk_changed(pc::disk_change::removed, r.host.c_str(), "") ? ok
                                                                               : err_access_denied;
}

int rename(const char* from, const char* to) {
  settle_guard settle;
  charge();
  resolved a, b;
  if (resolve(from, &a) != ok) return err_path_not_found;
  if (!a.exists) return err_file_not_found;
  if (a.root) return err_access_denied;
  if (resolve(to, &b) != ok) return err_path_not_found;
  if (b.root || b.name.empty() || has_wildcard(b.name)) return err_path_not_found;
  if (names_device(a.name) || names_device(b.name)) return err_access_denied;
  if (b.exists) {
    if (b.host == a.host) return ok;  // the same file under another spelling
    if (a.is_dir || b.is_dir || b.st.read_only) return err_access_denied;
  }
  // An existing target keeps its host name, so no case twin appears.
  forget_dirs();
  if (host_fs::replace(a.host, b.host) != 0) return error_of(errno);
  return pc::host().disk_changed(pc::disk_change::renamed, a.host.c_str(), b.host.c_str())
             ? ok
             : err_access_denied;
}

int get_attributes(const char* path, uint8_t* attr) {
  charge();
  resolved r;
  if (resolve(path, &r) != ok) return err_path_not_found;
  if (!r.exists) return err_file_not_found;
  *attr = attributes(r.st);
  return ok;
}

}  // namespace dos

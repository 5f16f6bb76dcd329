/*
 * Writes the new contents to a temporary file, flushes and closes it, then moves it onto the
 * target, which keeps its old contents until that move. Failures travel as the thread's last-error
 * code: the helpers set or leave it, and the fail lambda in replace_file turns it into text before
 * cleaning up. A target found under no_clobber is reported as kept, not as a failure.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>

#include "host/replace.h"

namespace host {

namespace {

// The code is fetched first, since later calls may overwrite it. System messages usually end in a
// full stop and a line break, which are stripped so that the caller can embed the text.
std::string reason() {
  DWORD e = GetLastError();
  wchar_t* text = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, e, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = text ? std::filesystem::path(text).string() : "error " + std::to_string(e);
  LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.'))
    out.pop_back();
  return out;
}

// Closes on every early return; code that closes h itself must set it back to
// INVALID_HANDLE_VALUE, or it would be closed twice.
struct handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

bool write_all(HANDLE h, const uint8_t* p, size_t n) {
  while (n > 0) {
    // WriteFile takes a 32-bit count, so large data goes in pieces of at most 1 GiB.
    DWORD done = 0, want = DWORD(std::min<size_t>(n, 1u << 30));
    if (!WriteFile(h, p, want, &done, nullptr)) return false;
    if (done == 0) {
      // A write that succeeds with no bytes would loop forever; it ends here with a code for
      // reason() to report.
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    p += done;
    n -= done;
  }
  return true;
}

// For a.txt in process 812 the first name is .a.txt.812.0; the atomic serial keeps names from
// concurrent calls apart.
std::filesystem::path temporary_name(const std::filesystem::path& target) {
  static std::atomic<unsigned> serial{0};
  std::wstring base = target.filename().wstring().substr(0, 200);
  return target.parent_path() / (L"." + base + L"." + std::to_wstring(GetCurrentProcessId()) +
                                 L"." + std::to_wstring(serial++));
}

}  // namespace

replace_result replace_file(const std::filesystem::path& target, const uint8_t* data, size_t n,
                            const replace_options& options) {
  replace_result result;
  std::filesystem::path temp;
  handle f;
  auto fail = [&](replace_step step) {
    result.failed = step;
    // Read before the cleanup, whose own calls can change the last error. The handle is then
    // closed ahead of the delete, because the file was opened without sharing.
    result.reason = reason();
    if (f.h != INVALID_HANDLE_VALUE) CloseHandle(f.h);
    f.h = INVALID_HANDLE_VALUE;
    if (!temp.empty()) DeleteFileW(temp.c_str());
    return result;
  };
  DWORD attributes = GetFileAttributesW(target.c_str());
  bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && options.no_clobber) {
    result.kept = true;
    return result;
  }
  // MoveFileExW does not replace a read-only file, so this flag has the attribute lifted before
  // the move and put back after it.
  bool read_only = exists && options.keep_mode && (attributes & FILE_ATTRIBUTE_READONLY);
  if (!options.temp.empty()) {
    temp = options.temp;
    f.h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
  } else {
    // CREATE_NEW fails on a name already in use; only that error earns another try, up to 101 in
    // all.
    for (int attempt = 0; f.h == INVALID_HANDLE_VALUE && attempt <= 100; attempt++) {
      temp = temporary_name(target);
      f.h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
      if (f.h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
  }
  if (f.h == INVALID_HANDLE_VALUE) {
    temp.clear();  // not ours
    return fail(replace_step::create);
  }
  if (!write_all(f.h, data, n) || !FlushFileBuffers(f.h)) return fail(replace_step::write);
  HANDLE h = f.h;
  f.h = INVALID_HANDLE_VALUE;
  if (!CloseHandle(h)) return fail(replace_step::write);
  if (options.cancelled && options.cancelled()) {
    SetLastError(ERROR_OPERATION_ABORTED);
    return fail(replace_step::cancelled);
  }
  if (options.no_clobber) {
    // Another program may have made the target meanwhile: still not replaced.
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
      DWORD e = GetLastError();
      // Without the replace flag the move fails on an existing target, which counts as kept; other
      // errors are real failures.
      if (e != ERROR_ALREADY_EXISTS && e != ERROR_FILE_EXISTS) return fail(replace_step::place);
      DeleteFileW(temp.c_str());
      result.kept = true;
    }
    return result;
  }
  // A read-only target is replaced by a read-only file.
  if (read_only) SetFileAttributesW(target.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
  if (!MoveFileExW(temp.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // The reason is captured before the old target gets its attributes back.
    result = fail(replace_step::place);
    if (read_only) SetFileAttributesW(target.c_str(), attributes);
    return result;
  }
  if (read_only) SetFileAttributesW(target.c_str(), attributes);
  return result;
}

}  // namespace host

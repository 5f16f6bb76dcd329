// Reading inputs and replacing outputs on Windows without ever leaving half a
// file: the output is written under a name of its own beside it and put in
// place with one MoveFileExW (host/replace.h). "-" is standard input or output, in bytes.
#include <windows.h>

#include <algorithm>

#include "convert/files.h"
#include "convert/signals.h"

// Arguments with * or ? (in\*.pcx typed in cmd, which leaves them to the
// program) are expanded by the C runtime's start, as Windows programs do;
// the manifest makes UTF-8 the code page, so every name comes through.
extern "C" {
int _dowildcard = -1;
}

namespace convert {

namespace {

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

// Far more than any picture or palette this program reads.
constexpr size_t max_input = size_t(256) << 20;

void check_stop() {
  if (stopping()) throw formats::Error("interrupted");
}

struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

HANDLE open_existing(const std::filesystem::path& path) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Writes all the bytes; false on failure (the reason in GetLastError).
bool write_all(HANDLE h, const formats::Bytes& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0, want = DWORD(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(h, bytes.data() + done, want, &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

}  // namespace

formats::Bytes read_file(const std::filesystem::path& path) {
  Handle f;
  HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  if (!is_standard(path)) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      throw formats::Error("is a directory");
    h = f.h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (h == INVALID_HANDLE_VALUE || h == nullptr) throw formats::Error("cannot open: " + reason());
  formats::Bytes data;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(h, &size) && size.QuadPart > 0 && uint64_t(size.QuadPart) <= max_input)
    data.reserve(size_t(size.QuadPart));
  uint8_t buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr)) {
      if (GetLastError() == ERROR_BROKEN_PIPE) break;  // the pipe's writer is done
      throw formats::Error("cannot read: " + reason());
    }
    if (n == 0) break;
    if (data.size() + n > max_input)
      throw formats::Error("larger than " + std::to_string(max_input >> 20) + " MB");
    data.insert(data.end(), buffer, buffer + n);
  }
  return data;
}

bool file_identity(const std::filesystem::path& path, std::pair<uint64_t, uint64_t>* id) {
  Handle f;
  f.h = open_existing(path);
  BY_HANDLE_FILE_INFORMATION info{};
  if (f.h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(f.h, &info)) return false;
  *id = {info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return true;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (is_standard(a) || is_standard(b)) return false;
  std::pair<uint64_t, uint64_t> ia, ib;
  return file_identity(a, &ia) && file_identity(b, &ib) && ia == ib;
}

bool error_is_terminal() {
  HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(h, &mode)) return false;
  // The progress line moves with the terminal's escape sequences.
  return SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void keep_freed_memory() {}  // the Windows heap keeps what is freed

bool replace_file(const std::filesystem::path& path, const formats::Bytes& bytes,
                  const WriteRules& rules) {
  if (is_standard(path)) {
    if (!write_all(GetStdHandle(STD_OUTPUT_HANDLE), bytes))
      throw formats::Error("cannot write standard output: " + reason());
    return true;
  }
  const std::string out = shown(path.string());
  DWORD attributes = GetFileAttributesW(path.c_str());
  bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  bool read_only = exists && (attributes & FILE_ATTRIBUTE_READONLY);
  if (exists) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      throw formats::Error("the output " + out + " is a directory");
    if (rules.no_clobber) return false;
    if (read_only && !rules.force)
      throw formats::Error("the output " + out + " is read-only (--force replaces it)");
  }
  check_stop();
  // A name of its own beside the output; a read-only output (with --force)
  // is replaced by a read-only one.
  host::replace_options how;
  how.keep_mode = true;
  how.no_clobber = rules.no_clobber;
  how.cancelled = [] { return stopping(); };
  host::replace_result done = host::replace_file(path, bytes.data(), bytes.size(), how);
  check_replaced(done, out);
  return !done.kept;
}

}  // namespace convert

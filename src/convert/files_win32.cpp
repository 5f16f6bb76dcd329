// Reading inputs and replacing outputs on Windows without ever leaving half a
// file: the output is written under a name of its own beside it and put in
// place with one MoveFileExW.
#include <windows.h>

#include <algorithm>
#include <atomic>

#include "convert/files.h"
#include "convert/signals.h"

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

}  // namespace

formats::Bytes read_file(const std::filesystem::path& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    throw formats::Error("is a directory");
  Handle f;
  f.h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f.h == INVALID_HANDLE_VALUE) throw formats::Error("cannot open: " + reason());
  formats::Bytes data;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(f.h, &size) && size.QuadPart > 0 && uint64_t(size.QuadPart) <= max_input)
    data.reserve(size_t(size.QuadPart));
  uint8_t buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(f.h, buffer, sizeof buffer, &n, nullptr))
      throw formats::Error("cannot read: " + reason());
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

void replace_file(const std::filesystem::path& path, const formats::Bytes& bytes) {
  const std::string out = path.string();
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      throw formats::Error("the output " + out + " is a directory");
    if (attributes & FILE_ATTRIBUTE_READONLY)
      throw formats::Error("the output " + out + " is read-only");
  }
  check_stop();
  // A name of its own beside the output, created only if it is new.
  static std::atomic<unsigned> serial{0};
  Handle f;
  std::filesystem::path temp;
  for (int attempt = 0; f.h == INVALID_HANDLE_VALUE; attempt++) {
    temp = path.parent_path() /
           ("." + path.filename().string() + "." + std::to_string(GetCurrentProcessId()) + "." +
            std::to_string(serial++));
    f.h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
    if (f.h == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt == 100))
      throw formats::Error("cannot create a file beside " + out + ": " + reason());
  }
  auto fail = [&](const std::string& what) {
    std::string why = what + reason();
    if (f.h != INVALID_HANDLE_VALUE) CloseHandle(f.h);
    f.h = INVALID_HANDLE_VALUE;
    DeleteFileW(temp.c_str());
    throw formats::Error(why);
  };
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0, want = DWORD(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(f.h, bytes.data() + done, want, &n, nullptr) || n == 0)
      fail("cannot write " + out + ": ");
    done += n;
  }
  HANDLE h = f.h;
  f.h = INVALID_HANDLE_VALUE;
  if (!CloseHandle(h)) fail("cannot write " + out + ": ");
  if (stopping()) {
    DeleteFileW(temp.c_str());
    check_stop();
  }
  if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    fail("cannot put " + out + " in place: ");
}

}  // namespace convert

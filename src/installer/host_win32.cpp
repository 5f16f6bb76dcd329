// qzxini on Windows: the directory is typed as Windows names it (any
// letters, blanks, either case); the editor gets it as its DOS disk names it
// (the short alias of every long component, as qzx.exe lists it), once it
// holds the interface files.
#include <windows.h>

#include "installer/host.h"
#include "platform/dos_host.h"
#include "platform/host_fs.h"

namespace {

std::string utf8(const wchar_t* w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string s(size_t(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
  return s;
}

std::wstring wide(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
  std::wstring w(size_t(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), n);
  w.resize(w.size() - 1);
  return w;
}

bool is_file(const std::string& path) {
  dos::host_fs::status st;
  return dos::host_fs::stat(path, &st) && st.is_file;
}

// The path with every component in the letters the disk keeps it in (the
// DOS disk's names follow those).
std::string as_on_disk(const std::string& path) {
  std::string out = path.substr(0, 2);  // the drive
  size_t at = 3;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(at, end - at);
    if (!part.empty()) {
      WIN32_FIND_DATAW d{};
      HANDLE h = FindFirstFileW(wide(out + "/" + part).c_str(), &d);
      if (h != INVALID_HANDLE_VALUE) {
        part = utf8(d.cFileName);
        FindClose(h);
      }
      out += "/" + part;
    }
    at = end + 1;
  }
  return out.size() == 2 ? out + "/" : out;
}

}  // namespace

std::vector<std::string> program_arguments(int, char**) {
  int n = 0;
  wchar_t** w = CommandLineToArgvW(GetCommandLineW(), &n);
  std::vector<std::string> out;
  for (int i = 1; w && i < n; i++) out.push_back(utf8(w[i]));
  LocalFree(w);
  return out;
}

const char* directory_help() {
  return "DIRECTORY is a Windows folder that\n"
         "holds them (any name, blanks and all, for example \"C:\\Users\\me\\QZX Fonts\");\n"
         "qzx.exe gets it as its DOS disk names it (short names for long components).";
}

std::string stored_form(const std::string& typed, std::string* why) {
  // The whole path, in the letters the disk keeps (the DOS names follow them).
  wchar_t full[MAX_PATH * 2], found[MAX_PATH * 2];
  DWORD n = GetFullPathNameW(wide(typed).c_str(), MAX_PATH * 2, full, nullptr);
  if (n == 0 || n >= MAX_PATH * 2) {
    *why = "Directory Not Found...";
    return "";
  }
  DWORD m = GetLongPathNameW(full, found, MAX_PATH * 2);
  std::string host = utf8(m > 0 && m < MAX_PATH * 2 ? found : full);
  for (char& c : host)
    if (c == '\\') c = '/';
  if (host.size() < 3 || host[1] != ':') {
    *why = "Directory Has No DOS Name... (a network folder has no drive letter)";
    return "";
  }
  while (host.size() > 3 && host.back() == '/') host.pop_back();
  host = as_on_disk(host);
  dos::host_fs::status st;
  if (!dos::host_fs::stat(host, &st) || !st.is_dir) {
    *why = "Directory Not Found...";
    return "";
  }
  if (!is_file(host + "/QZX31.FNT") || !is_file(host + "/QZX31TIT.FNT")) {
    *why = "Interface Files Not Found... (QZX31.FNT and QZX31TIT.FNT must be in the directory)";
    return "";
  }
  std::string dos = dos::dos_path_of(host);
  if (dos.empty() || dos.find(' ') != std::string::npos) {
    *why = "Directory Has No DOS Name... (a network folder has no drive letter)";
    return "";
  }
  if (dos.size() > 3 && dos.back() == '\\') dos.pop_back();
  return dos;
}

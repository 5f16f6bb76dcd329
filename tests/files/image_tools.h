// The independent PCX readers and writers used as references: Debian's
// ImageMagick, Pillow and netpbm, each run as a separate process.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/harness.h"

namespace files_test {

inline bool runs(const std::string& command) {
  return std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()) == 0;
}

// The Debian programs by their own paths, so that nothing else on PATH
// stands in for them.
inline std::string convert_tool() {
  return runs("test -x /usr/bin/convert") ? "/usr/bin/convert" : "";
}
inline std::string netpbm_tool(const std::string& name) {
  return runs("test -x /usr/bin/" + name) ? "/usr/bin/" + name : "";
}
inline std::string pil_python() {
  return runs("/usr/bin/python3 -c 'import PIL.Image'") ? "/usr/bin/python3" : "";
}

inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a small Python program with Pillow; args follow as sys.argv[1:].
inline bool run_pil(const std::string& program, const std::string& args) {
  std::string py = pil_python();
  return !py.empty() && runs(py + " -c " + quoted(program) + " " + args);
}

struct rgb_image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes per pixel, row-major
};

// A binary PPM (P6, maxval 255) as the tools write it.
inline rgb_image read_ppm(const std::string& path) {
  std::string s = harness::read_file(path);
  rgb_image im;
  size_t at = 2;
  auto number = [&]() {
    while (at < s.size() && (isspace(uint8_t(s[at])) || s[at] == '#')) {
      if (s[at] == '#')
        while (at < s.size() && s[at] != '\n') at++;
      else
        at++;
    }
    int v = 0;
    while (at < s.size() && isdigit(uint8_t(s[at]))) v = v * 10 + (s[at++] - '0');
    return v;
  };
  if (s.compare(0, 2, "P6") != 0) return im;
  im.width = number();
  im.height = number();
  int maxval = number();
  at++;
  if (maxval != 255 || s.size() < at + size_t(im.width) * im.height * 3) return {};
  im.rgb.assign(s.begin() + long(at), s.begin() + long(at + size_t(im.width) * im.height * 3));
  return im;
}

inline void write_ppm(const std::string& path, const rgb_image& im) {
  std::string s = "P6\n" + std::to_string(im.width) + " " + std::to_string(im.height) + "\n255\n";
  s.append(im.rgb.begin(), im.rgb.end());
  harness::write_file(path, s);
}

}  // namespace files_test

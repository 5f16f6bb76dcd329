/*
 * Moves whole files between disk and the format library, turning the library's exceptions into a
 * message and an empty or false result, so callers need only test what they get back.
 */
#include "tool_files.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace tools {

std::optional<formats::Picture> read_page(const char* program, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", program, path.c_str());
    return std::nullopt;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  const formats::Bytes bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  try {
    formats::Notes notes;
    return formats::read_page_file(bytes, notes);
  } catch (const formats::Error& e) {
    std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), e.what());
    return std::nullopt;
  }
}

bool write_file(const char* program, const std::string& path,
                const std::function<formats::Bytes()>& encode) {
  formats::Bytes bytes;
  try {
    // Encoding finishes before the output is opened, since trunc would otherwise empty an existing
    // file even when the encoder throws.
    bytes = encode();
  } catch (const formats::Error& e) {
    std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), e.what());
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing first flushes the buffer, so a late write error shows in the test below.
  out.close();
  if (!out) std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
  return static_cast<bool>(out);
}

}  // namespace tools

// File access of qzx-convert: whole-file reads and replacement of an output
// through a temporary file beside it.
#pragma once

#include <filesystem>
#include <string>

#include "formats/formats.h"

namespace convert {

// The file's bytes; throws formats::Error naming the reason.
formats::Bytes read_file(const std::filesystem::path& path);
// Writes the bytes to a temporary file in the output's directory and renames
// it into place; on any failure the output is left as it was.
void replace_file(const std::filesystem::path& path, const formats::Bytes& bytes);
// Whether two paths name the same existing file.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace convert

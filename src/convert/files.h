// File access of qzx-convert: whole-file reads and replacement of an output
// through a temporary file beside it.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "formats/formats.h"

namespace convert {

// The file's bytes; throws formats::Error naming the reason.
formats::Bytes read_file(const std::filesystem::path& path);
// Writes the bytes to a temporary file in the output's directory and renames
// it into place; on any failure the output is left as it was.
void replace_file(const std::filesystem::path& path, const formats::Bytes& bytes);
// Whether two paths name the same existing file.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);
// An existing file's identity (its disk and its number there); false when it
// does not exist.
bool file_identity(const std::filesystem::path& path, std::pair<uint64_t, uint64_t>* id);
// Whether standard error is a terminal that shows the progress line.
bool error_is_terminal();
// Lets the threads' heaps keep what they free (where the host's allocator
// gives memory back eagerly).
void keep_freed_memory();

}  // namespace convert

// Whole files for the build-time tools, which work on bytes through the
// format library.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "formats/formats.h"

namespace tools {

// Each of these says what went wrong on standard error, after the name of
// the `program`.

// The page image file at `path`, or nothing when it cannot be read or is
// damaged.
std::optional<formats::Picture> read_page(const char* program, const std::string& path);
// Writes what `encode` makes to `path`; false when the encoder refuses or the
// file cannot be written completely.
bool write_file(const char* program, const std::string& path,
                const std::function<formats::Bytes()>& encode);

}  // namespace tools

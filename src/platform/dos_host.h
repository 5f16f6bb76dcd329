// Host-side views of the DOS disk, for front ends, tools and tests.
#pragma once

#include <string>

namespace dos {

// The DOS form of an absolute host path: drive C: and the short name of every
// component ("C:\WORK\MYDIRE~1\FONTS"), or "" when it cannot be expressed.
std::string dos_path_of(const std::string& host_path);

// The host path that a DOS path names (following short aliases and case),
// for the parts that exist; the rest is appended as given.
std::string host_path_of(const char* dos_path);

// A file is open for writing, or one was just closed and the rename or delete
// that follows it has not come yet: ending the program now could leave a
// half-written or temporary file behind.
bool file_write_in_progress();

}  // namespace dos

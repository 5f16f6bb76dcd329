// The recovery copy's file: a copy of the editor's whole state (display
// memory, palette, settings) with when it was taken. A host format, read
// with every length checked: magic, version, then four parts (heading, pages,
// palette, settings), each with its tag, length and an FNV-1a checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/session.h"

namespace recovery {

inline constexpr uint16_t copy_version = 1;

struct copy_heading {
  int64_t taken = 0;  // seconds since the epoch
  uint32_t pid = 0;   // of the qzx that took it
};

std::vector<uint8_t> encode(const session_state& s, const copy_heading& h);
// "" and *out filled, or why the bytes are refused ("it is truncated",
// "its pages are damaged", ...). *out may be partly written on refusal.
std::string decode(const uint8_t* data, size_t n, session_state* out, copy_heading* h);

// What the heading alone says: from a copy's first `n` bytes (heading_bytes
// are enough) and the whole file's length, "" and *h, or why the copy is
// refused (a wrong magic or version, a damaged heading, a wrong length). The
// rest is checked by decode.
inline constexpr size_t heading_bytes = 38;
std::string decode_heading(const uint8_t* data, size_t n, uint64_t file_size, copy_heading* h);

// The pages, palette and settings of a state as bytes, in the file's own
// layout (for comparing two states).
std::vector<uint8_t> state_bytes(const session_state& s);

// The state's screen page as shown through its palette: 320x200 0xRRGGBB.
std::vector<uint32_t> screen_picture(const session_state& s);

}  // namespace recovery

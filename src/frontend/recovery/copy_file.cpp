/*
 * Turns a session state into bytes and back. encode appends the parts through a writer; decode
 * walks them in the same order with a reader and copies a part into the state only once its tag,
 * length and checksum agree. decode_heading takes the same first steps on a short prefix, then
 * compares the file's length with a computed total. Writing and reading share the part index, so
 * the order in the parts table, in part_length, in encode and in decode's switch must stay the
 * same.
 */
#include "frontend/recovery/copy_file.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"

namespace recovery {

namespace {

constexpr char magic[8] = {'Q', 'Z', 'X', 'C', 'O', 'P', 'Y', 0x1A};
// Four bytes for each display address, matching the second index of the display array.
constexpr size_t display_bytes = size_t(pc::display_addresses) * 4;

// The start value and the multiplier belong to the file format: with either changed, copies
// already on disk would be refused as damaged. The product wraps at 64 bits by design.
uint64_t fnv1a(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

class writer {
 public:
  std::vector<uint8_t> bytes;
  void u8(uint8_t v) { bytes.push_back(v); }
  // Low byte first whatever the host's byte order: 0x1234 is stored as 34 12. The wider writers
  // build on this, and reader::uint undoes it.
  void u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
  }
  void u64(uint64_t v) {
    u32(uint32_t(v));
    u32(uint32_t(v >> 32));
  }
  void raw(const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
};

// Reads what is there; running past the end only sets `short_`.
class reader {
 public:
  reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool short_ = false;
  size_t at() const { return at_; }
  size_t left() const { return n_ - at_; }
  // Hands out a pointer into the caller's buffer, not a copy, so that buffer must outlive it.
  // Comparing n with left() instead of adding it to at_ cannot overflow, since at_ never passes
  // n_. After one failure each later take fails too, so callers may read several fields and test
  // short_ once.
  const uint8_t* take(size_t n) {
    if (short_ || n > left()) {
      short_ = true;
      return nullptr;
    }
    const uint8_t* r = p_ + at_;
    at_ += n;
    return r;
  }
  uint64_t uint(int bytes) {
    const uint8_t* b = take(size_t(bytes));
    uint64_t v = 0;
    // Starts at the last byte, the highest one; when take failed, b is null and the result is 0.
    for (int i = bytes - 1; b && i >= 0; i--) v = v << 8 | b[i];
    return v;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
};

// The settings part: the core's own bytes of its kept settings.
std::vector<uint8_t> settings_bytes(const kept_settings& s) {
  std::vector<uint8_t> b(kept_settings_bytes);
  settings_to_bytes(&s, b.data());
  return b;
}

struct part_name {
  char tag[5];
  const char* name;
};
constexpr part_name parts[4] = {{"HEAD", "heading is"},
                                {"PAGE", "pages are"},
                                {"DAC ", "palette is"},
                                {"SETS", "settings are"}};

// The checksum covers the tag and the length as well as the body. A heading of 12 bytes thus takes
// 4 + 4 + 12 + 8 = 28 bytes.
void put_part(writer& w, int i, const std::vector<uint8_t>& data) {
  size_t start = w.bytes.size();
  w.raw(parts[i].tag, 4);
  w.u32(uint32_t(data.size()));
  w.raw(data.data(), data.size());
  w.u64(fnv1a(w.bytes.data() + start, w.bytes.size() - start));
}

}  // namespace

// Leaves out the heading, so the same state copied at two different times gives equal bytes.
std::vector<uint8_t> state_bytes(const session_state& s) {
  writer w;
  w.raw(s.display, display_bytes);
  w.raw(s.dac, sizeof s.dac);
  std::vector<uint8_t> set = settings_bytes(s.settings);
  w.raw(set.data(), set.size());
  return w.bytes;
}

std::vector<uint32_t> screen_picture(const session_state& s) {
  std::vector<uint32_t> rgb(320 * 200);
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) {
      // Four neighbouring pixels share an address and differ in the second index: x = 5, y = 2
      // reads display[161][1] and fills rgb[645].
      uint8_t c = s.display[80 * y + x / 4][x & 3];
      const uint8_t* e = s.dac + 3 * c;
      rgb[size_t(y) * 320 + size_t(x)] =
          pc::eight_bit(e[0]) << 16 | pc::eight_bit(e[1]) << 8 | pc::eight_bit(e[2]);
    }
  return rgb;
}

std::vector<uint8_t> encode(const session_state& s, const copy_heading& h) {
  writer w;
  // Only a capacity, to spare the vector from growing; a longer copy would still be written whole.
  w.bytes.reserve(display_bytes + 2048);
  w.raw(magic, sizeof magic);
  w.u16(copy_version);
  writer head;
  head.u64(uint64_t(h.taken));
  head.u32(h.pid);
  put_part(w, 0, head.bytes);
  put_part(w, 1, std::vector<uint8_t>(&s.display[0][0], &s.display[0][0] + display_bytes));
  put_part(w, 2, std::vector<uint8_t>(s.dac, s.dac + sizeof s.dac));
  put_part(w, 3, settings_bytes(s.settings));
  return w.bytes;
}

namespace {

size_t part_length(int i) {
  // Indexed like the parts table. The 12 is the heading's 8-byte time and 4-byte process number.
  const size_t lengths[4] = {12, display_bytes, sizeof session_state::dac, kept_settings_bytes};
  return lengths[i];
}

// The magic and the version: "" or why the copy is refused.
std::string check_start(reader& r, size_t n) {
  if (n == 0) return "it is empty";
  const uint8_t* m = r.take(sizeof magic);
  if (!m) return "it is truncated";
  if (std::memcmp(m, magic, sizeof magic) != 0) return "it is not a QZX recovery copy";
  uint16_t version = uint16_t(r.uint(2));
  if (r.short_) return "it is truncated";
  if (version != copy_version)
    return "it is of version " + std::to_string(version) + " (this qzx reads version " +
           std::to_string(copy_version) + ")";
  return "";
}

// Part `i` with its tag, length and checksum: its body into *body, or why
// the copy is refused.
std::string take_part(reader& r, const uint8_t* data, int i, const uint8_t** body) {
  size_t start = r.at();
  const uint8_t* tag = r.take(4);
  uint32_t length = uint32_t(r.uint(4));
  // Must come before the comparison below, as tag is null when the bytes ran out.
  if (r.short_) return "it is truncated";
  // The length has to be the exact one this build expects, which is what lets decode copy the body
  // with a fixed size.
  if (std::memcmp(tag, parts[i].tag, 4) != 0 || length != part_length(i))
    return std::string("its ") + parts[i].name + " damaged";
  *body = r.take(length);
  uint64_t sum = r.uint(8);
  if (r.short_) return "it is truncated";
  // The 8 stands for the tag and length in front of the body.
  if (fnv1a(data + start, 8 + length) != sum)
    return std::string("its ") + parts[i].name + " damaged";
  return "";
}

void read_heading(const uint8_t* body, copy_heading* h) {
  reader b(body, 12);
  h->taken = int64_t(b.uint(8));
  h->pid = uint32_t(b.uint(4));
}

}  // namespace

std::string decode_heading(const uint8_t* data, size_t n, uint64_t file_size, copy_heading* h) {
  reader r(data, std::min<uint64_t>(n, file_size));
  if (std::string why = check_start(r, size_t(std::min<uint64_t>(n, file_size))); !why.empty())
    return why;
  const uint8_t* body = nullptr;
  if (std::string why = take_part(r, data, 0, &body); !why.empty()) return why;
  read_heading(body, h);
  // Magic and version make 10 bytes, and each part adds 16 around its body. Up to the end of the
  // heading that is 10 + 16 + 12 = 38, the value of heading_bytes.
  uint64_t whole = sizeof magic + 2;
  for (int i = 0; i < 4; i++) whole += 16 + part_length(i);
  if (file_size < whole) return "it is truncated";
  if (file_size > whole) return "it has bytes past its end";
  return "";
}

std::string decode(const uint8_t* data, size_t n, session_state* out, copy_heading* h) {
  reader r(data, n);
  if (std::string why = check_start(r, n); !why.empty()) return why;
  for (int i = 0; i < 4; i++) {
    const uint8_t* body = nullptr;
    if (std::string why = take_part(r, data, i, &body); !why.empty()) return why;
    size_t length = part_length(i);
    switch (i) {
      case 0:
        read_heading(body, h);
        break;
      case 1:
        std::memcpy(out->display, body, length);
        break;
      case 2:
        std::memcpy(out->dac, body, length);
        // A matching checksum only shows that the bytes are as written, so the values are checked
        // too: a palette level has six bits, 0 to 63.
        for (uint8_t v : out->dac)
          if (v > 63) return "its palette is damaged";
        break;
      case 3: {
        settings_from_bytes(body, &out->settings);
        const char* field = nullptr;
        if (check_settings(&out->settings, &field) != settings_ok)
          return std::string("its settings hold an impossible ") + field;
        break;
      }
    }
  }
  // The four parts must use up the input exactly.
  if (r.left() != 0) return "it has bytes past its end";
  return "";
}

}  // namespace recovery

// Palette files: raw 768 bytes of 6-bit values, JASC-PAL, GIMP and hex
// (Lospec) palettes (8-bit text), and Adobe colour tables (8-bit binary).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "formats/formats.h"

namespace formats {

// Turns palette files into the 768-value, 6-bit Palette and back. The text readers pull lines
// through Lines, check each one and hand 8-bit triples to put_eight, while the raw reader copies
// its values unchanged. Every reader but the raw one reports its number of colours through
// entries, set only on success, and slots past that number stay zero. Malformed input throws
// Error, with the line number where a text line is at fault. The writers emit all 256 colours,
// scaled by to_eight except in the raw format.
bool Lines::next(std::string& line) {
  if (done_) return false;
  line.clear();
  number_++;
  for (; at_ < data_.size(); at_++) {
    uint8_t c = data_[at_];
    if (c == '\n') {
      at_++;
      return true;
    }
    // Every CR is dropped, wherever it stands, so CRLF and LF files read alike.
    if (c != '\r') line.push_back(char(c));
  }
  // The last line needs no newline. Data that ends in one therefore yields a further, empty line:
  // "a\n" gives "a", then "", then false.
  done_ = true;
  return true;
}

// Counts bytes: 40 pass whole, 41 become the first 37 and three dots, so the result is at most 40
// long.
std::string excerpt(const std::string& text) {
  return text.size() <= 40 ? text : text.substr(0, 37) + "...";
}

namespace {
bool blank_line(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// Three values 0 to 255 at the start of a line; false when there are not.
bool parse_rgb(const std::string& line, uint8_t rgb[3]) {
  std::istringstream in(line);
  for (int c = 0; c < 3; c++) {
    // Read as a long so that 256 or -1 arrives as a number and is refused, not wrapped by the cast
    // below.
    long v = -1;
    if (!(in >> v) || v < 0 || v > 255) return false;
    rgb[c] = uint8_t(v);
  }
  // Whatever follows the third number is ignored, which lets the colour names of GIMP lines
  // through.
  return true;
}

// The number is that of the line read last, so call this before fetching another.
std::string line_error(const char* kind, const Lines& lines, const std::string& what) {
  return std::string(kind) + " line " + std::to_string(lines.number()) + ": " + what;
}
}  // namespace

Palette read_raw_palette(Input data) {
  if (data.size() != 768)
    throw Error("a raw palette is 768 bytes, this file has " + std::to_string(data.size()));
  Palette p{};
  for (size_t k = 0; k < 768; k++) {
    // One value above 63 refuses the whole file. The message names the colour, not the byte: byte
    // 5 is reported as entry 1.
    if (data[k] > 63)
      throw Error("raw palette entry " + std::to_string(k / 3) + " holds " +
                  std::to_string(data[k]) + ", not a 6-bit value");
    p[k] = data[k];
  }
  return p;
}

Palette read_jasc_palette(Input data, Notes& notes, int* entries) {
  Lines lines(data);
  std::string line, version;
  if (!lines.next(line) || !line.starts_with("JASC-PAL") || !lines.next(version) ||
      !lines.next(line))
    throw Error("not a JASC palette");
  // stol throws when there is no number or it overflows; count then stays -1 and ends in the "bad
  // colour count" error below. The version line before it is read but not checked.
  long count = -1;
  try {
    count = std::stol(line);
  } catch (const std::exception&) {
  }
  if (count > 256)
    throw Error(line_error("JASC palette", lines,
                           std::to_string(count) + " colours, more than the 256 of a palette"));
  if (count < 1) throw Error(line_error("JASC palette", lines, "bad colour count"));
  Palette p{};
  for (long k = 0; k < count; k++) {
    uint8_t rgb[3];
    // Reached only when no line is left. After a final newline one empty line still comes, and
    // that fails in parse_rgb instead. Lines after the last counted colour are not read.
    if (!lines.next(line))
      throw Error("JASC palette of " + std::to_string(count) + " colours ends after " +
                  std::to_string(k));
    if (!parse_rgb(line, rgb))
      throw Error(line_error("JASC palette", lines, "expected red, green and blue 0 to 255"));
    put_eight(p, int(k), rgb, notes);
  }
  *entries = int(count);
  return p;
}

Palette read_gimp_palette(Input data, Notes& notes, int* entries) {
  Lines lines(data);
  std::string s;
  if (!lines.next(s) || !s.starts_with("GIMP Palette")) throw Error("not a GIMP palette");
  Palette p{};
  int k = 0;
  while (lines.next(s)) {
    // The blank test must come first: on a blank line the search in the second test finds nothing
    // and gives no valid index.
    if (blank_line(s) || s[s.find_first_not_of(" \t")] == '#' || s.starts_with("Name:") ||
        s.starts_with("Columns:"))
      continue;
    uint8_t rgb[3];
    if (!parse_rgb(s, rgb))
      throw Error(line_error("GIMP palette", lines, "expected red, green and blue 0 to 255"));
    // Tested only once another colour has been parsed, so blank lines and comments may follow the
    // 256th.
    if (k == 256)
      throw Error(line_error("GIMP palette", lines, "more than the 256 colours of a palette"));
    put_eight(p, k++, rgb, notes);
  }
  if (k == 0) throw Error("GIMP palette without colours");
  *entries = k;
  return p;
}

Palette read_hex_palette(Input data, Notes& notes, int* entries) {
  Lines lines(data);
  Palette p{};
  int k = 0;
  for (std::string s; lines.next(s);) {
    size_t first = s.find_first_not_of(" \t"), last = s.find_last_not_of(" \t");
    if (first == std::string::npos) continue;
    s = s.substr(first, last - first + 1);
    // '#' opens both comments and colours, and the length decides: "#ff8000" has seven characters
    // and is a colour, "# warm tones" is skipped.
    if (s[0] == '#' && s.size() != 7) continue;  // a comment
    if (s[0] == '#') s.erase(0, 1);
    uint8_t rgb[3];
    bool ok = s.size() == 6;
    for (int c = 0; ok && c < 3; c++) {
      char* end = nullptr;
      std::string two = s.substr(size_t(2 * c), 2);
      long v = std::strtol(two.c_str(), &end, 16);
      // strtol alone would accept a sign or a leading space, as in "+f", so both characters must
      // be hex digits as well.
      ok = *end == '\0' && std::isxdigit(uint8_t(two[0])) && std::isxdigit(uint8_t(two[1]));
      rgb[c] = uint8_t(v);
    }
    if (!ok)
      throw Error(line_error("hex palette", lines, "expected RRGGBB, not '" + excerpt(s) + "'"));
    if (k == 256)
      throw Error(line_error("hex palette", lines, "more than the 256 colours of a palette"));
    put_eight(p, k++, rgb, notes);
  }
  if (k == 0) throw Error("hex palette without colours");
  *entries = k;
  return p;
}

Palette read_act_palette(Input data, Notes& notes, int* entries) {
  if (data.size() != 768 && data.size() != 772)
    throw Error("an Adobe colour table is 768 or 772 bytes, this file has " +
                std::to_string(data.size()));
  int count = 256;
  if (data.size() == 772) {
    // The count is big-endian: bytes 0x01 0x00 give 256. Triples past the count are ignored, and
    // so are the last two bytes of the file.
    count = data[768] << 8 | data[769];
    if (count < 1 || count > 256)
      throw Error("the Adobe colour table gives " + std::to_string(count) +
                  " colours, not 1 to 256");
  }
  Palette p{};
  for (int k = 0; k < count; k++) put_eight(p, k, data.data() + 3 * k, notes);
  *entries = count;
  return p;
}

Bytes write_hex_palette(const Palette& palette) {
  std::string s;
  for (int k = 0; k < 256; k++) {
    char line[16];
    std::snprintf(line, sizeof line, "%02x%02x%02x\n", to_eight(palette[size_t(3 * k)]),
                  to_eight(palette[size_t(3 * k + 1)]), to_eight(palette[size_t(3 * k + 2)]));
    s += line;
  }
  return Bytes(s.begin(), s.end());
}

Bytes write_act_palette(const Palette& palette) {
  Bytes out;
  // Without a trailer the table is 768 bytes long, which read_act_palette takes as 256 colours.
  for (uint8_t v : palette) out.push_back(to_eight(v));
  return out;
}

Bytes write_raw_palette(const Palette& palette) { return Bytes(palette.begin(), palette.end()); }

Bytes write_jasc_palette(const Palette& palette) {
  std::string s = "JASC-PAL\r\n0100\r\n256\r\n";
  for (int k = 0; k < 256; k++) {
    char line[32];
    std::snprintf(line, sizeof line, "%d %d %d\r\n", to_eight(palette[size_t(3 * k)]),
                  to_eight(palette[size_t(3 * k + 1)]), to_eight(palette[size_t(3 * k + 2)]));
    s += line;
  }
  return Bytes(s.begin(), s.end());
}

Bytes write_gimp_palette(const Palette& palette, const std::string& name) {
  std::string s = "GIMP Palette\nName: ";
  // A line break in the name would start a new line, which a reader would take for a colour.
  for (char c : name) s.push_back(c == '\n' || c == '\r' ? ' ' : c);
  s += "\nColumns: 16\n#\n";
  for (int k = 0; k < 256; k++) {
    char line[48];
    std::snprintf(line, sizeof line, "%3d %3d %3d\tIndex %d\n", to_eight(palette[size_t(3 * k)]),
                  to_eight(palette[size_t(3 * k + 1)]), to_eight(palette[size_t(3 * k + 2)]), k);
    s += line;
  }
  return Bytes(s.begin(), s.end());
}

}  // namespace formats

// Text-mode and console fonts: the raw BIOS font (.fnt), PSF 1 and 2 (the
// Linux console's) and BDF (X11), and their glyphs as cells of a sheet.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "formats/formats.h"

namespace formats {

namespace {
// Reads raw, PSF and BDF fonts into one Font, and writes a Font as raw, PSF2 or BDF. Glyphs are
// packed rows of one bit a pixel, leftmost pixel in the highest bit, each row filling whole bytes.
// The raw and PSF readers copy such rows as they are, while the BDF reader sets single pixels.
// font_sheet paints the glyphs as a grid and font_of makes glyphs from cells. The readers limit
// the glyphs to what one sheet holds, and font_sheet relies on that, as it tests no bounds.
constexpr uint8_t psf1_magic[2] = {0x36, 0x04};
constexpr uint8_t psf2_magic[4] = {0x72, 0xB5, 0x4A, 0x86};

uint32_t u32(Input d, size_t at) {
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
         uint32_t(d[at + 3]) << 24;
}

void put_u32(Bytes& out, uint32_t v) {
  for (int k = 0; k < 4; k++) out.push_back(uint8_t(v >> (8 * k)));
}

std::string size_text(long w, long h) { return std::to_string(w) + "x" + std::to_string(h); }

// Refuses glyphs larger than the sheet.
void check_glyph(const char* kind, long w, long h) {
  if (w < 1 || h < 1 || w > sheet_width || h > sheet_height)
    throw Error(std::string(kind) + " glyphs of " + size_text(w, h) +
                " pixels: a glyph must fit the 320x200 sheet");
}

// How many of a font's glyphs the sheet holds: all, or the first that fit
// with a warning.
size_t glyphs_kept(const char* kind, long w, long h, size_t count, Notes& notes) {
  // Has to run first: it refuses sizes below 1, which the divisions below could not take.
  check_glyph(kind, w, h);
  // Whole glyphs across times whole glyphs down. At 8x16 a 320x200 sheet holds 40 * 12 = 480, so a
  // font of 512 loses its last 32.
  size_t room = size_t((sheet_width / w) * (sheet_height / h));
  if (count > room)
    notes.warn(std::string(kind) + " of " + std::to_string(count) + " glyphs of " +
               size_text(w, h) + ": the sheet holds " + std::to_string(room) + ", the first " +
               std::to_string(room) + " are kept");
  return std::min(count, room);
}

Font empty_font(const char* kind, int w, int h, size_t count) {
  Font f;
  f.kind = kind;
  f.width = w;
  f.height = h;
  f.glyphs.assign(count, Bytes(size_t(f.row_bytes()) * size_t(h), 0));
  return f;
}

bool starts(Input d, const uint8_t* magic, size_t n) {
  return d.size() >= n && std::equal(magic, magic + n, d.begin());
}
}  // namespace

bool Font::bit(size_t glyph, int x, int y) const {
  // Pixel x = 10 lies in the second byte of its row and is shifted down by 7 - 2 = 5, the bit that
  // set makes with 0x80 >> 2. The two must agree.
  return (glyphs[glyph][size_t(y * row_bytes() + x / 8)] >> (7 - x % 8)) & 1;
}

void Font::set(size_t glyph, int x, int y) {
  glyphs[glyph][size_t(y * row_bytes() + x / 8)] |= uint8_t(0x80 >> (x % 8));
}

Font read_fnt(Input data) {
  // 256 glyphs of 8 x H, one byte a row: the size gives H.
  if (data.size() % 256 != 0 || data.size() / 256 < 8 || data.size() / 256 > 16)
    throw Error(
        "a raw font is 256 glyphs of 8x8 to 8x16 (2048 to 4096 bytes, a multiple of "
        "256), this file has " +
        std::to_string(data.size()) + " bytes");
  int h = int(data.size() / 256);
  Font f = empty_font("raw BIOS font", 8, h, 256);
  for (size_t g = 0; g < 256; g++)
    std::copy_n(data.begin() + ptrdiff_t(g) * h, h, f.glyphs[g].begin());
  return f;
}

Bytes write_fnt(const Font& f) {
  if (f.width != 8 || f.height < 8 || f.height > 16)
    throw Error("a raw font has glyphs of 8x8 to 8x16, not " + size_text(f.width, f.height) +
                " (use --cells 8xH)");
  if (f.glyphs.size() > 256)
    throw Error("a raw font holds 256 glyphs, not " + std::to_string(f.glyphs.size()) +
                " (use --count 256)");
  // The output has room for 256 glyphs however many there are, and missing ones stay blank. 96
  // glyphs of 8x16 fill the first 1536 of 4096 bytes.
  Bytes out(size_t(256 * f.height), 0);
  for (size_t g = 0; g < f.glyphs.size(); g++)
    std::copy(f.glyphs[g].begin(), f.glyphs[g].end(), out.begin() + ptrdiff_t(g) * f.height);
  return out;
}

bool is_psf(Input data) { return starts(data, psf1_magic, 2) || starts(data, psf2_magic, 4); }

Font read_psf(Input data, Notes& notes) {
  if (starts(data, psf2_magic, 4)) {
    if (data.size() < 32) throw Error("truncated PSF2 header");
    uint32_t header = u32(data, 8), flags = u32(data, 12), count = u32(data, 16),
             charsize = u32(data, 20), h = u32(data, 24), w = u32(data, 28);
    // Sizes are capped before the conversion, since a huge one could turn negative where long has
    // 32 bits. The cap is itself far over the sheet, so such fonts are still refused.
    check_glyph("PSF2 font", long(std::min<uint32_t>(w, 100000)),
                long(std::min<uint32_t>(h, 100000)));
    if (count < 1) throw Error("PSF2 font without glyphs");
    // The size check above keeps this product small and above zero, so charsize can be divided by
    // below. A 12x24 glyph has 2 bytes a row and 48 in all.
    if (charsize != h * ((w + 7) / 8))
      throw Error("PSF2 glyphs of " + size_text(w, h) + " are not " + std::to_string(charsize) +
                  " bytes each");
    // Dividing the space left avoids count * charsize, which could overflow. The header is
    // compared with the file size first, so the subtraction cannot wrap.
    if (header < 32 || header > data.size() || (data.size() - header) / charsize < count)
      throw Error("truncated PSF2 font (" + std::to_string(count) + " glyphs of " +
                  std::to_string(charsize) + " bytes in " + std::to_string(data.size()) +
                  " bytes)");
    if (flags & 1) notes.warn("the font's Unicode table is not kept");
    size_t kept = glyphs_kept("PSF2 font", long(w), long(h), count, notes);
    Font f = empty_font("PSF2 font", int(w), int(h), kept);
    // Glyphs start where the file's own header length says, which may be past byte 32.
    for (size_t g = 0; g < kept; g++)
      std::copy_n(data.begin() + ptrdiff_t(header + g * charsize), charsize, f.glyphs[g].begin());
    return f;
  }
  if (!starts(data, psf1_magic, 2)) throw Error("not a PSF font");
  if (data.size() < 4) throw Error("truncated PSF1 header");
  // Bit 0 of the mode byte picks 512 glyphs over 256. Glyphs are 8 wide, one byte a row, so the
  // height is also the bytes a glyph.
  size_t count = data[2] & 1 ? 512 : 256, h = data[3];
  check_glyph("PSF1 font", 8, long(h));
  if (data.size() < 4 + count * h)
    throw Error("truncated PSF1 font (" + std::to_string(count) + " glyphs of 8x" +
                std::to_string(h) + " in " + std::to_string(data.size()) + " bytes)");
  if (data[2] & 2) notes.warn("the font's Unicode table is not kept");
  size_t kept = glyphs_kept("PSF1 font", 8, long(h), count, notes);
  Font f = empty_font("PSF1 font", 8, int(h), kept);
  for (size_t g = 0; g < kept; g++)
    std::copy_n(data.begin() + ptrdiff_t(4 + g * h), h, f.glyphs[g].begin());
  return f;
}

Bytes write_psf(const Font& f) {
  Bytes out(psf2_magic, psf2_magic + 4);
  uint32_t charsize = uint32_t(f.row_bytes() * f.height);
  // The order has to match the offsets in read_psf: version, header length, flags, count, glyph
  // bytes, height, width. The flags are 0, as no Unicode table is written.
  for (uint32_t v :
       {0u, 32u, 0u, uint32_t(f.glyphs.size()), charsize, uint32_t(f.height), uint32_t(f.width)})
    put_u32(out, v);
  for (const Bytes& g : f.glyphs) out.insert(out.end(), g.begin(), g.end());
  return out;
}

namespace {
// Boxes and offsets past this are refused: no font needs them, and sums of
// them must not overflow.
constexpr long bdf_limit = 1 << 16;

std::string bdf_error(const Lines& lines, const std::string& what) {
  return "BDF line " + std::to_string(lines.number()) + ": " + what;
}

// The numbers after a keyword on a BDF line; throws naming the line when
// fewer, or when one is past the limit.
std::vector<long> numbers(const std::string& line, const Lines& lines, size_t want) {
  std::istringstream in(line);
  std::string keyword;
  in >> keyword;
  std::vector<long> v;
  // Stops at the wanted count, so further numbers on the line are ignored; a word that is no
  // number ends the reading early.
  for (long x; v.size() < want && in >> x;) v.push_back(x);
  if (v.size() < want)
    throw Error(bdf_error(lines, keyword + " wants " + std::to_string(want) + " numbers"));
  for (long x : v)
    if (x < -bdf_limit || x > bdf_limit)
      throw Error(bdf_error(lines, keyword + " value " + std::to_string(x) + " is past +-" +
                                       std::to_string(bdf_limit)));
  return v;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Font read_bdf(Input data, Notes& notes) {
  Lines lines(data);
  std::string line;
  if (!lines.next(line) || !line.starts_with("STARTFONT")) throw Error("not a BDF font");
  long fw = 0, fh = 0, fx = 0, fy = 0;
  // Turns false when the lines run out and is carried through the loops below, so that none of
  // them reads on after the end.
  bool more = true;
  while ((more = lines.next(line)) && !line.starts_with("CHARS"))
    if (line.starts_with("FONTBOUNDINGBOX ")) {
      std::vector<long> b = numbers(line, lines, 4);
      fw = b[0], fh = b[1], fx = b[2], fy = b[3];
    }
  if (fw == 0) throw Error("BDF font without FONTBOUNDINGBOX");
  check_glyph("BDF font", fw, fh);
  // Glyphs sit in the sheet at their encoding, so this is also the first encoding that no longer
  // fits.
  long room = (sheet_width / fw) * (sheet_height / fh);
  Font f = empty_font("BDF font", int(fw), int(fh), 0);
  size_t outside = 0;
  while (more && lines.next(line)) {
    if (!line.starts_with("STARTCHAR")) continue;
    long encoding = -1, w = 0, h = 0, x = 0, y = 0;
    while ((more = lines.next(line)) && !line.starts_with("BITMAP")) {
      if (line.starts_with("ENCODING ")) encoding = numbers(line, lines, 1)[0];
      if (line.starts_with("BBX ")) {
        std::vector<long> b = numbers(line, lines, 4);
        w = b[0], h = b[1], x = b[2], y = b[3];
        if (w < 0 || h < 0) throw Error(bdf_error(lines, "BBX of a negative size"));
      }
    }
    // Covers glyphs with no ENCODING line too, which keep -1. Their bitmap rows need no handling,
    // since the outer loop passes over lines until the next STARTCHAR.
    if (encoding < 0 || encoding >= room) {
      outside++;
      continue;
    }
    // Encodings may come in any order and with gaps, which stay blank. If the first glyph is 65,
    // the list grows to 66 with 65 blank ones before it.
    if (size_t(encoding) >= f.glyphs.size())
      f.glyphs.resize(size_t(encoding) + 1, Bytes(size_t(f.row_bytes()) * size_t(fh), 0));
    // The glyph's box, placed in the font's box; what lies outside is cut.
    long left = x - fx, top = (fh + fy) - (h + y);
    for (long row = 0; row < h; row++) {
      if (!more || !(more = lines.next(line)) || line.starts_with("ENDCHAR"))
        throw Error(bdf_error(lines, "the bitmap ends early"));
      for (long col = 0; col < w; col++) {
        // One hex digit covers four columns, the highest bit leftmost: column 5 is in digit 1,
        // shifted down by 2. Digits past the box's width are not looked at.
        size_t digit = size_t(col / 4);
        int v = digit < line.size() ? hex_digit(line[digit]) : -1;
        if (v < 0) throw Error(bdf_error(lines, "not a row of hex digits"));
        long px = left + col, py = top + row;
        if ((v >> (3 - col % 4) & 1) && px >= 0 && px < fw && py >= 0 && py < fh)
          f.set(size_t(encoding), int(px), int(py));
      }
    }
  }
  if (f.glyphs.empty()) throw Error("BDF font without glyphs the sheet can hold");
  if (outside)
    notes.warn(std::to_string(outside) + " glyphs without an encoding from 0 to " +
               std::to_string(room - 1) + " are left out");
  return f;
}

Bytes write_bdf(const Font& f, const std::string& name) {
  std::string family;
  // A hyphen separates the fields of the FONT name, a quote would end the FAMILY_NAME string and a
  // line break would split the line, so they become underscores.
  for (char c : name) family.push_back(c == '-' || c == '\n' || c == '\r' || c == '"' ? '_' : c);
  std::string w = std::to_string(f.width), h = std::to_string(f.height);
  std::string n = std::to_string(f.glyphs.size());
  // The number after STARTPROPERTIES must equal the property lines that follow. The whole height
  // counts as ascent with offsets of 0, so read_bdf puts each glyph back at row 0.
  std::string s = "STARTFONT 2.1\nFONT -QZX-" + family + "-Medium-R-Normal--" + h + "-" +
                  std::to_string(f.height * 10) + "-72-72-C-" + std::to_string(f.width * 10) +
                  "-FontSpecific-0\nSIZE " + h + " 72 72\nFONTBOUNDINGBOX " + w + " " + h +
                  " 0 0\nSTARTPROPERTIES 9\nFAMILY_NAME \"" + family + "\"\nPIXEL_SIZE " + h +
                  "\nPOINT_SIZE " + std::to_string(f.height * 10) +
                  "\nRESOLUTION_X 72\nRESOLUTION_Y 72\nSPACING \"C\"\nAVERAGE_WIDTH " +
                  std::to_string(f.width * 10) + "\nFONT_ASCENT " + h +
                  "\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS " + n + "\n";
  // Scalable width in thousandths of the point size (SIZE h at 72 dpi: h pixels).
  std::string swidth = std::to_string((f.width * 1000 + f.height / 2) / f.height);
  for (size_t g = 0; g < f.glyphs.size(); g++) {
    char head[160];
    std::snprintf(head, sizeof head, "STARTCHAR C%04zX\nENCODING %zu\nSWIDTH %s 0\nDWIDTH %d 0\n",
                  g, g, swidth.c_str(), f.width);
    s += head;
    // Every glyph takes the font's full box, so blank margins are written out, not trimmed.
    s += "BBX " + w + " " + h + " 0 0\nBITMAP\n";
    for (int y = 0; y < f.height; y++) {
      for (int k = 0; k < f.row_bytes(); k++) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", f.glyphs[g][size_t(y * f.row_bytes() + k)]);
        s += hex;
      }
      s += "\n";
    }
    s += "ENDCHAR\n";
  }
  s += "ENDFONT\n";
  return Bytes(s.begin(), s.end());
}

Picture font_sheet(const Font& f, int ink, int background) {
  Picture p = blank(sheet_width, sheet_height);
  std::fill(p.pixels.begin(), p.pixels.end(), uint8_t(background));
  // The 16 colours of the text screen, the rest black.
  static const uint8_t text_colours[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int k = 0; k < 16; k++) std::copy_n(text_colours[k], 3, p.palette.begin() + 3 * k);
  p.kind = f.kind + " of " + std::to_string(f.glyphs.size()) + " glyphs of " +
           size_text(f.width, f.height) + " as a sheet";
  int columns = sheet_width / f.width;
  for (size_t g = 0; g < f.glyphs.size(); g++) {
    // Fills the grid row by row. With 8x16 glyphs in 40 columns, glyph 45 goes to column 5 of the
    // second row, at x0 = 40 and y0 = 16.
    int x0 = int(g % size_t(columns)) * f.width, y0 = int(g / size_t(columns)) * f.height;
    for (int y = 0; y < f.height; y++)
      for (int x = 0; x < f.width; x++)
        if (f.bit(g, x, y)) p.pixels[size_t(y0 + y) * sheet_width + size_t(x0 + x)] = uint8_t(ink);
  }
  return p;
}

// Needs at least one cell, and the first sets the size for all. Any colour but the background
// becomes a set bit, so differences between ink colours are lost.
Font font_of(const std::vector<Picture>& cells, int background) {
  const Picture& first = cells.front();
  Font f = empty_font("", first.width, first.height, cells.size());
  for (size_t g = 0; g < cells.size(); g++)
    for (int y = 0; y < f.height; y++)
      for (int x = 0; x < f.width; x++)
        if (cells[g].at(x, y) != background) f.set(g, x, y);
  return f;
}

}  // namespace formats

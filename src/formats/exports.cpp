// Raw binary and C source exports: pixels in linear or planar layout, with
// an optional AND mask, and (in C) the 6-bit palette.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "formats/formats.h"

namespace formats {

// Turns the pictures of an Export into raw bytes or source text. layout_bytes alone decides the
// pixel order, and the three writers take their data from it, so binary, C and NASM output agree.
// The raw and NASM writers put a picture's mask straight after its pixels, while the C writer
// gathers masks in a second array. Both text writers take the size constants and the palette from
// the first picture, so these hold for pictures of one size, and there must be at least one.
Bytes layout_bytes(const Export& e, const Picture& item, bool mask) {
  auto value = [&](int x, int y) -> uint8_t {
    // Comes before item.at, as x may lie past the row here. Padding looks like the transparent
    // colour: 0 in the pixels, 0xFF in the mask.
    if (x >= item.width) return mask ? 0xFF : 0;  // padding of the last plane column
    uint8_t c = item.at(x, y);
    if (mask) return c == e.mask ? 0xFF : 0x00;
    // A negative e.mask equals no pixel value, so without a mask the pixels pass unchanged.
    return c == e.mask ? 0 : c;
  };
  Bytes out;
  if (!e.planar) {
    out.reserve(size_t(item.width) * size_t(item.height));
    for (int y = 0; y < item.height; y++)
      for (int x = 0; x < item.width; x++) out.push_back(value(x, y));
    return out;
  }
  // Rounds up so that the four planes are equally wide. A width of 10 gives a span of 3: plane 0
  // holds columns 0, 4 and 8, plane 2 holds 2, 6 and the padding column 10, for 12 bytes a row.
  int span = (item.width + 3) / 4;
  out.reserve(size_t(4 * span) * size_t(item.height));
  for (int p = 0; p < 4; p++)
    for (int y = 0; y < item.height; y++)
      for (int k = 0; k < span; k++) out.push_back(value(4 * k + p, y));
  return out;
}

Bytes write_raw(const Export& e) {
  Bytes out;
  for (const Picture& item : e.items) {
    Bytes b = layout_bytes(e, item, false);
    out.insert(out.end(), b.begin(), b.end());
    if (e.mask >= 0) {
      b = layout_bytes(e, item, true);
      out.insert(out.end(), b.begin(), b.end());
    }
  }
  return out;
}

// Takes 1 to 64 letters, digits and underscores, not starting with a digit. The casts to uint8_t
// matter because the ctype functions are undefined for negative char values.
bool valid_symbol(const std::string& s) {
  if (s.empty() || s.size() > 64 || std::isdigit(uint8_t(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(uint8_t(c)) && c != '_') return false;
  return true;
}

namespace {
void put_array(std::string& s, const std::string& decl, const std::vector<Bytes>& rows,
               bool two_d) {
  s += decl + " = {\n";
  for (size_t r = 0; r < rows.size(); r++) {
    if (two_d) s += "  {\n";
    const Bytes& b = rows[r];
    for (size_t k = 0; k < b.size(); k++) {
      char v[8];
      // The longest piece is two spaces, three digits and a comma, 6 characters and the
      // terminator, which fits v.
      std::snprintf(v, sizeof v, "%s%u,", k % 16 == 0 ? "  " : " ", unsigned(b[k]));
      s += v;
      if (k % 16 == 15 || k + 1 == b.size()) s += "\n";
    }
    if (two_d) s += r + 1 == rows.size() ? "  }\n" : "  },\n";
  }
  s += "};\n";
}
}  // namespace

Bytes write_c_source(const Export& e, const std::string& symbol, bool header) {
  std::string up;
  for (char c : symbol) up.push_back(char(std::toupper(uint8_t(c))));
  const Picture& first = e.items.front();
  std::vector<Bytes> pixels, masks;
  for (const Picture& item : e.items) {
    pixels.push_back(layout_bytes(e, item, false));
    if (e.mask >= 0) masks.push_back(layout_bytes(e, item, true));
  }
  std::string n = std::to_string(e.items.size()), bytes = std::to_string(pixels.front().size());
  std::string s = "/* " + symbol + ": " + n + " picture(s) of " + std::to_string(first.width) +
                  "x" + std::to_string(first.height) + " pixels, " +
                  (e.planar ? "planar (four planes, plane p holds the columns x with x mod 4 = p)"
                            : "linear (row by row)");
  if (e.mask >= 0)
    s += ",\n   with an AND mask: 0xFF where the pixel is colour " + std::to_string(e.mask) +
         " (set to 0 in the pixels), 0x00 elsewhere";
  s += ".\n   The palette holds 256 entries of red, green and blue, 6-bit values (0 to 63).\n"
       "   Made by qzx-convert. */\n";
  if (header) s += "#ifndef " + up + "_H\n#define " + up + "_H\n";
  s += "\n#define " + up + "_WIDTH " + std::to_string(first.width) + "\n#define " + up +
       "_HEIGHT " + std::to_string(first.height) + "\n#define " + up + "_COUNT " + n +
       "\n#define " + up + "_BYTES " + bytes + "\n";
  std::string map_decl;
  if (e.map) {
    // The map: a tile index a cell, row by row; with flips, Tiled's flip bits
    // (0x80000000 mirrored across, 0x40000000 mirrored down) need 32 bits.
    bool flipped = std::any_of(e.map->cells.begin(), e.map->cells.end(),
                               [](uint32_t v) { return (v & tile_flips) != 0; });
    // One type serves the whole array, so a single flipped cell widens all of them.
    std::string type = flipped ? "unsigned long " : "unsigned short ";
    // Built once and used for both the extern declaration and the definition, so the two cannot
    // differ.
    map_decl = (header ? "static const " : "const ") + type + symbol + "_map[" +
               std::to_string(e.map->cells.size()) + "]";
    s += "#define " + up + "_MAP_WIDTH " + std::to_string(e.map->columns) + "\n#define " + up +
         "_MAP_HEIGHT " + std::to_string(e.map->rows) + "\n";
  }
  s += "\n";
  // A header defines the arrays for the one file that includes it; a .c file
  // gives them external linkage in C and in C++.
  std::string storage = header ? "static const unsigned char " : "const unsigned char ";
  std::string pix = symbol + "_pixels[" + n + "][" + bytes + "]";
  std::string msk = symbol + "_mask[" + n + "][" + bytes + "]";
  std::string pal = symbol + "_palette[768]";
  if (!header) {
    // In C++ a const array at file level is private to its file unless an extern declaration comes
    // first, so these lines must stand ahead of the definitions.
    s += "#ifdef __cplusplus\nextern \"C\" {\n#endif\nextern " + storage + pix + ";\n";
    if (e.mask >= 0) s += "extern " + storage + msk + ";\n";
    s += "extern " + storage + pal + ";\n";
    if (e.map) s += "extern " + map_decl + ";\n";
    s += "\n";
  }
  put_array(s, storage + pix, pixels, true);
  if (e.mask >= 0) put_array(s, storage + msk, masks, true);
  // The palette goes in as a single row with two_d false, which leaves out the inner braces.
  Bytes palette(first.palette.begin(), first.palette.end());
  put_array(s, storage + pal, {palette}, false);
  if (e.map) {
    s += map_decl + " = {\n";
    for (size_t k = 0; k < e.map->cells.size(); k++) {
      uint32_t v = e.map->cells[k];
      // The suffix keeps flipped values unsigned and long. Tile 5 mirrored across is 0x80000005,
      // written as 2147483653UL.
      s += (k % size_t(e.map->columns) == 0 ? "  " : " ") + std::to_string(v) +
           ((v & tile_flips) ? "UL," : ",");
      if ((k + 1) % size_t(e.map->columns) == 0) s += "\n";
    }
    s += "};\n";
  }
  if (!header) s += "#ifdef __cplusplus\n}\n#endif\n";
  if (header) s += "\n#endif\n";
  return Bytes(s.begin(), s.end());
}

namespace {
void put_db(std::string& s, const Bytes& b) {
  for (size_t k = 0; k < b.size(); k++) {
    char v[16];
    // The comma goes before a value, not after it, so no line ends in one. 18 bytes make one db
    // line of 16 values and one of 2.
    std::snprintf(v, sizeof v, "%s%u", k % 16 == 0 ? "  db " : ",", unsigned(b[k]));
    s += v;
    if (k % 16 == 15 || k + 1 == b.size()) s += "\n";
  }
}
}  // namespace

Bytes write_nasm(const Export& e, const std::string& symbol) {
  std::string up;
  for (char c : symbol) up.push_back(char(std::toupper(uint8_t(c))));
  const Picture& first = e.items.front();
  Bytes pixels = layout_bytes(e, first, false);
  std::string n = std::to_string(e.items.size());
  std::string s = "; " + symbol + ": " + n + " picture(s) of " + std::to_string(first.width) + "x" +
                  std::to_string(first.height) + " pixels, " +
                  (e.planar ? "planar (four planes, plane p holds the columns x with x mod 4 = p)"
                            : "linear (row by row)");
  if (e.mask >= 0)
    s += ",\n; with an AND mask after each: 0xFF where the pixel is colour " +
         std::to_string(e.mask) + " (set to 0 in the pixels), 0x00 elsewhere";
  s += ".\n; nasm -f bin makes the bytes of the raw binary export; with -D" + up +
       "_PALETTE the\n; palette follows them: 256 entries of red, green and blue, 6-bit values.\n"
       "; Made by qzx-convert.\n\n" +
       up + "_WIDTH equ " + std::to_string(first.width) + "\n" + up + "_HEIGHT equ " +
       std::to_string(first.height) + "\n" + up + "_COUNT equ " + n + "\n" + up + "_BYTES equ " +
       std::to_string(pixels.size()) + "\n\n" + symbol + ":\n";
  // Keeps the order of write_raw, pixels then mask for each picture; the labels in between add no
  // bytes.
  for (size_t k = 0; k < e.items.size(); k++) {
    std::string label = symbol + "_" + std::to_string(k);
    s += label + ":\n";
    put_db(s, layout_bytes(e, e.items[k], false));
    if (e.mask >= 0) {
      s += label + "_mask:\n";
      put_db(s, layout_bytes(e, e.items[k], true));
    }
  }
  s += "\n%ifdef " + up + "_PALETTE\n" + symbol + "_palette:\n";
  // Written last, so that the palette leaves the offsets of the pictures as they are.
  put_db(s, Bytes(first.palette.begin(), first.palette.end()));
  s += "%endif\n";
  return Bytes(s.begin(), s.end());
}

}  // namespace formats

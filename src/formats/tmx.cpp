// Tiled maps in: the TMX file (XML through expat; layer data as CSV or
// base64, raw, zlib or gzip) or a CSV map, drawn from one tile set picture.
#include <expat.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "formats/formats.h"

namespace formats {

namespace {
// What the parse collects; the first failure is kept and thrown after it.
struct Parse {
  // Handed to every handler as expat's user pointer. Attributes fill the map as elements open,
  // text gathers between a data tag and its end, and error holds what read_tmx throws.
  XML_Parser parser = nullptr;
  TmxMap map;
  bool in_data = false, in_map = false;
  std::string encoding, compression, text, error;
  int tilesets = 0;
};

// The array runs name, value, name, value up to a null, hence the step of two. An absent attribute
// and an empty one both give an empty string.
std::string attribute(const XML_Char** attrs, const char* name) {
  for (size_t k = 0; attrs[k]; k += 2)
    if (std::strcmp(attrs[k], name) == 0) return attrs[k + 1];
  return "";
}

// An absent or empty value gives the fallback. Anything but a whole number from 0 to 1000000
// throws, so the callers' casts to int lose nothing: "32" gives 32, while "32px" leaves end at the
// p and is refused.
long number(const XML_Char** attrs, const char* name, long fallback = 0) {
  std::string v = attribute(attrs, name);
  if (v.empty()) return fallback;
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 10);
  if (*end != '\0' || n < 0 || n > 1000000)
    throw Error("TMX: " + std::string(name) + "=\"" + excerpt(v) + "\" is not a number of the map");
  return n;
}

void check_map(const TmxMap& m) {
  if (m.tile_w < 1 || m.tile_h < 1 || m.columns < 1 || m.rows < 1)
    throw Error("a tile map of no tiles");
  check_size("tile map", long(m.columns) * m.tile_w, long(m.rows) * m.tile_h);
}
// Expat may still call a handler after the stop, such as the end of an empty element, so a later
// failure must not replace the first. The stop also makes XML_Parse report an error.
void fail(Parse& p, const std::string& what) {
  if (p.error.empty()) p.error = what;
  XML_StopParser(p.parser, XML_FALSE);
}

void start(void* user, const XML_Char* name, const XML_Char** attrs) {
  Parse& p = *static_cast<Parse*>(user);
  // An exception must not unwind through expat's C code, so it is caught in the handler, kept by
  // fail and thrown again by read_tmx.
  try {
    std::string tag = name;
    if (tag == "map") {
      if (attribute(attrs, "orientation") != "orthogonal")
        return fail(p, "TMX maps of " + excerpt(attribute(attrs, "orientation")) +
                           " orientation are not read: only orthogonal ones");
      if (attribute(attrs, "infinite") == "1")
        return fail(p, "infinite TMX maps (in chunks) are not read");
      p.map.columns = int(number(attrs, "width"));
      p.map.rows = int(number(attrs, "height"));
      p.map.tile_w = int(number(attrs, "tilewidth"));
      p.map.tile_h = int(number(attrs, "tileheight"));
      p.in_map = true;
    } else if (tag == "tileset") {
      if (++p.tilesets > 1) return fail(p, "TMX maps of more than one tile set are not read");
      if (!attribute(attrs, "source").empty())
        return fail(p, "TMX maps with an external tile set (.tsx) are not read");
      p.map.first_gid = uint32_t(number(attrs, "firstgid", 1));
      // Zero, also what a missing attribute gives, makes draw_tile_map work the columns out from
      // the picture's width.
      p.map.set_columns = int(number(attrs, "columns"));
      p.map.spacing = int(number(attrs, "spacing"));
      p.map.margin = int(number(attrs, "margin"));
      // Zero sets no limit beyond the tiles the picture has room for.
      p.map.tile_count = int(number(attrs, "tilecount"));
      if (number(attrs, "tilewidth") != p.map.tile_w || number(attrs, "tileheight") != p.map.tile_h)
        return fail(p, "TMX tile sets of another tile size than the map's are not read");
    } else if (tag == "image" && p.tilesets == 1 && p.map.image.empty()) {
      // Only the first image met once the tile set has opened is taken; later ones are passed
      // over.
      p.map.image = attribute(attrs, "source");
    } else if (tag == "layer") {
      check_map(p.map);  // before any layer data of its size
      if (number(attrs, "width") != p.map.columns || number(attrs, "height") != p.map.rows)
        return fail(p, "TMX layers of another size than the map's are not read");
      p.map.layers.emplace_back();
      // Grows together with layers: the same index in both is one layer.
      p.map.visible.push_back(attribute(attrs, "visible") != "0");
    } else if (tag == "data" && !p.map.layers.empty()) {
      // Text is gathered from here until end sees the closing tag. A data element before the first
      // layer is ignored.
      p.in_data = true;
      p.encoding = attribute(attrs, "encoding");
      p.compression = attribute(attrs, "compression");
      p.text.clear();
    } else if (tag == "chunk" || (tag == "tile" && p.in_data)) {
      fail(p, "TMX layer data as XML tiles or chunks is not read (save it as CSV or base64)");
    }
  } catch (const Error& e) {
    fail(p, e.what());
  }
}

// Expat may deliver one stretch of text in several pieces, so they are joined here and decoded
// only in end.
void text(void* user, const XML_Char* s, int n) {
  Parse& p = *static_cast<Parse*>(user);
  if (!p.in_data) return;
  if (p.text.size() + size_t(n) > (size_t(max_pixels) * 16))
    return fail(p, "TMX layer data too large");
  p.text.append(s, size_t(n));
}

Bytes base64(const std::string& s) {
  static const std::string digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  Bytes out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : s) {
    if (c == '=' || std::isspace(uint8_t(c))) continue;
    size_t v = digits.find(c);
    if (v == std::string::npos) throw Error("TMX layer data: not base64");
    bits = bits << 6 | uint32_t(v);
    if ((count += 6) >= 8) {
      count -= 8;
      out.push_back(uint8_t(bits >> count));
    }
  }
  return out;
}

// Blank items are skipped, so a trailing comma does no harm, but a gap between tiles leaves the
// count short and throws. Text after a number, as in "12x" or "1 2", is refused too.
std::vector<uint32_t> csv_cells(const std::string& s, size_t want, bool from_zero) {
  std::vector<uint32_t> cells;
  std::string item;
  std::istringstream in(s);
  while (std::getline(in, item, ',')) {
    std::istringstream one(item);
    long long v = 0;
    std::string rest;
    if (item.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    if (!(one >> v) || (one >> rest) || v < -1 || v > 0xFFFFFFFFLL)
      throw Error("tile map CSV: '" + excerpt(item) + "' is not a tile");
    // A CSV map counts tiles from 0, -1 for none; TMX counts from firstgid, 0 for none.
    uint32_t u = uint32_t(v);
    // With from_zero, -1 becomes 0, 0 becomes 1 and 4 becomes 5. The flip bits are set aside
    // during the addition and put back unchanged.
    cells.push_back(!from_zero ? u : v < 0 ? 0u : ((u & ~tile_flips) + 1u) | (u & tile_flips));
    // One tile too many is enough to know the count is wrong, so the message says at most want +
    // 1.
    if (cells.size() > want) break;
  }
  if (cells.size() != want)
    throw Error("tile map CSV: " + std::to_string(cells.size()) + " tiles, the map has " +
                std::to_string(want));
  return cells;
}

// Decodes the gathered text into the layer that start added last; every way through must yield
// exactly columns times rows cells or fail.
void end(void* user, const XML_Char* name) {
  Parse& p = *static_cast<Parse*>(user);
  if (std::strcmp(name, "data") != 0 || !p.in_data) return;
  p.in_data = false;
  try {
    size_t want = size_t(p.map.columns) * size_t(p.map.rows);
    std::vector<uint32_t>& cells = p.map.layers.back();
    if (p.encoding == "csv") {
      cells = csv_cells(p.text, want, false);
    } else if (p.encoding == "base64") {
      Bytes raw = base64(p.text);
      if (p.compression == "zlib" || p.compression == "gzip") {
        Bytes packed = std::move(raw);
        // The unpacked size is known beforehand, four bytes a tile, and raw is filled again with
        // the result.
        if (!inflate_exactly(packed, p.compression == "gzip", want * 4, raw))
          return fail(p, "TMX layer data: the compressed data does not hold the layer's tiles");
      } else if (!p.compression.empty()) {
        return fail(p, "TMX layer data compressed by " + excerpt(p.compression) +
                           ": zlib and gzip are read");
      }
      if (raw.size() != want * 4) return fail(p, "TMX layer data does not hold the layer's tiles");
      // Each cell is four bytes, lowest first, whatever the host's byte order: 01 02 00 00 is
      // 0x0201, or 513.
      for (size_t k = 0; k < want; k++)
        cells.push_back(uint32_t(raw[4 * k]) | uint32_t(raw[4 * k + 1]) << 8 |
                        uint32_t(raw[4 * k + 2]) << 16 | uint32_t(raw[4 * k + 3]) << 24);
    } else {
      fail(p, "TMX layer data as XML tiles is not read (save it as CSV or base64)");
    }
  } catch (const Error& e) {
    fail(p, e.what());
  }
}

}  // namespace

// Parses the whole file in one call, then reports in order: a failure kept by the handlers, a
// fault in the XML itself, and last what the map lacks.
TmxMap read_tmx(Input data) {
  Parse p;
  p.parser = XML_ParserCreate(nullptr);
  if (!p.parser) throw Error("out of memory");
  XML_SetUserData(p.parser, &p);
  XML_SetElementHandler(p.parser, start, end);
  XML_SetCharacterDataHandler(p.parser, text);
  bool ok = XML_Parse(p.parser, reinterpret_cast<const char*>(data.data()), int(data.size()),
                      XML_TRUE) == XML_STATUS_OK;
  // The message and the line number come from the parser, so both are fetched before it is freed.
  std::string why = ok ? "" : XML_ErrorString(XML_GetErrorCode(p.parser));
  long line = long(XML_GetCurrentLineNumber(p.parser));
  XML_ParserFree(p.parser);
  // Checked before ok, because a stop by fail also makes the parse fail and its own message would
  // say less.
  if (!p.error.empty()) throw Error(p.error);
  if (!ok) throw Error("TMX line " + std::to_string(line) + ": " + why);
  if (!p.in_map) throw Error("not a TMX map");
  if (p.tilesets == 0 || p.map.image.empty()) throw Error("a TMX map without a tile set image");
  if (p.map.layers.empty()) throw Error("a TMX map without tile layers");
  check_map(p.map);
  return p.map;
}

// Joins the rows into one comma-separated text and has csv_cells read it as a single visible
// layer.
TmxMap read_map_csv(Input data, int tile_w, int tile_h) {
  // The rows are the lines; every row has the same number of tiles.
  TmxMap m;
  m.tile_w = tile_w;
  m.tile_h = tile_h;
  Lines lines(data);
  std::string all, line;
  while (lines.next(line)) {
    if (line.find_first_not_of(" \t,") == std::string::npos) continue;
    // Tiles are commas plus one, unless the row ends in a comma: "1,2,3" and "1,2,3," both count
    // 3. The blank test above ensures that line.back() has a character to look at.
    int n = int(std::count(line.begin(), line.end(), ',')) + (line.back() == ',' ? 0 : 1);
    if (m.rows == 0) m.columns = n;
    if (n != m.columns)
      throw Error("tile map CSV line " + std::to_string(lines.number()) + ": " + std::to_string(n) +
                  " tiles, the first row has " + std::to_string(m.columns));
    m.rows++;
    // Checked at each row, so an oversized map is refused before the rest of it is gathered.
    check_map(m);
    // Exactly one comma must part the rows, or the last tile of one would run into the first of
    // the next.
    all += line + (line.back() == ',' ? "" : ",");
  }
  if (m.rows == 0) throw Error("a tile map CSV without tiles");
  m.layers.push_back(csv_cells(all, size_t(m.columns) * size_t(m.rows), true));
  m.visible.push_back(true);
  return m;
}

// Draws the visible layers in order, later ones over earlier ones. Cells of tile 0 draw nothing
// and leave what is below.
Picture draw_tile_map(const TmxMap& m, const Picture& set) {
  // A row of n tiles has n - 1 gaps, so one spacing is added before dividing: a picture 69 wide
  // with margin 1, spacing 1 and tiles of 16 gives (69 - 2 + 1) / 17 = 4.
  int across = m.set_columns > 0 ? m.set_columns
                                 : (set.width - 2 * m.margin + m.spacing) / (m.tile_w + m.spacing);
  int down = (set.height - 2 * m.margin + m.spacing) / (m.tile_h + m.spacing);
  if (across < 1 || down < 1) throw Error("the tile set holds no whole tile");
  uint32_t count = uint32_t(across) * uint32_t(down);
  if (m.tile_count > 0) count = std::min(count, uint32_t(m.tile_count));
  Picture out = blank(m.columns * m.tile_w, m.rows * m.tile_h);
  out.palette = set.palette;
  out.palette_entries = set.palette_entries;
  for (size_t l = 0; l < m.layers.size(); l++) {
    if (!m.visible[l]) continue;
    for (size_t k = 0; k < m.layers[l].size(); k++) {
      uint32_t gid = m.layers[l][k], tile = gid & ~tile_flips;
      if (tile == 0) continue;
      // The first test must come first: the numbers are unsigned, and a tile below first_gid would
      // wrap round in the subtraction.
      if (tile < m.first_gid || tile - m.first_gid >= count)
        throw Error("tile " + std::to_string(tile) + " is not in the tile set (" +
                    std::to_string(count) + " tiles from " + std::to_string(m.first_gid) + ")");
      bool diagonal = gid & 0x20000000u;
      if (diagonal && m.tile_w != m.tile_h)
        throw Error("tiles flipped diagonally are read only when square");
      uint32_t t = tile - m.first_gid;
      // With 4 across, margin 1, spacing 1 and tiles of 16, t = 5 is column 1, row 1, and starts
      // at 1 + 17 = 18 both ways.
      int sx0 = m.margin + int(t % uint32_t(across)) * (m.tile_w + m.spacing);
      int sy0 = m.margin + int(t / uint32_t(across)) * (m.tile_h + m.spacing);
      int dx0 = int(k % size_t(m.columns)) * m.tile_w, dy0 = int(k / size_t(m.columns)) * m.tile_h;
      for (int y = 0; y < m.tile_h; y++)
        for (int x = 0; x < m.tile_w; x++) {
          // The diagonal flip (x and y swapped) comes first, then across and down.
          int fx = (gid & tile_flip_across) ? m.tile_w - 1 - x : x;
          int fy = (gid & tile_flip_down) ? m.tile_h - 1 - y : y;
          // Works back from the drawn pixel to its source. In a 16-pixel tile with the diagonal
          // and across flips, pixel (0, 0) has fx = 15 and fy = 0, so it reads (0, 15): a quarter
          // turn clockwise.
          int sx = diagonal ? fy : fx, sy = diagonal ? fx : fy;
          out.at(dx0 + x, dy0 + y) = set.at(sx0 + sx, sy0 + sy);
        }
    }
  }
  return out;
}

}  // namespace formats

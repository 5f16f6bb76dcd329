// Tile maps: a picture cut into tiles, each distinct tile kept once (mirror
// images merged on request, with Tiled's flip bits), written as a Tiled map,
// CSV or C.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "formats/formats.h"

namespace formats {

namespace {
// Cuts a picture into a grid, stores each distinct tile once and notes for every grid position
// which tile stands there. A cell is an index into the stored tiles, with flip bits added when a
// mirror image was matched. tile_set lays the tiles out in index order, which the cell numbers
// depend on, and the writers turn the cells into text.
std::string key_of(const Picture& p) { return std::string(p.pixels.begin(), p.pixels.end()); }

Picture mirrored(const Picture& p, bool across, bool down) {
  Picture m = p;
  // Mirroring twice the same way restores the tile, so the flips that turn a new tile into a
  // stored one also turn the stored one back into it. cut_tiles relies on this.
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++)
      m.pixels[size_t(y) * size_t(p.width) + size_t(x)] =
          p.at(across ? p.width - 1 - x : x, down ? p.height - 1 - y : y);
  return m;
}

// The results go into double-quoted attributes, so apostrophes can stay. Control characters become
// spaces, and the unsigned cast keeps UTF-8 bytes from 0x80 up out of that test.
std::string xml(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else if (uint8_t(c) < 0x20)
      out += ' ';
    else
      out += c;
  }
  return out;
}

// The map's rows as Tiled writes them: values split by commas, a comma
// ending each row but the last.
std::string rows_text(const TileMap& m, uint32_t add) {
  std::string s;
  for (int y = 0; y < m.rows; y++) {
    for (int x = 0; x < m.columns; x++) {
      uint32_t v = m.cells[size_t(y) * size_t(m.columns) + size_t(x)];
      // The flip bits are set aside during the addition: tile 4 flipped across, with add 1,
      // becomes 5 with the same flip.
      s += std::to_string(((v & ~tile_flips) + add) | (v & tile_flips));
      if (x + 1 < m.columns || y + 1 < m.rows) s += ",";
    }
    s += "\n";
  }
  return s;
}
}  // namespace

// Both tile sides must be above zero, as they are used as divisors. Tiles are numbered in the
// order they first appear, left to right and top to bottom.
TileMap cut_tiles(const Picture& area, int tile_w, int tile_h, bool flips, Notes& notes) {
  if (tile_w > area.width || tile_h > area.height)
    throw Error("tiles of " + std::to_string(tile_w) + "x" + std::to_string(tile_h) +
                " do not fit the " + std::to_string(area.width) + "x" +
                std::to_string(area.height) + " picture");
  TileMap m;
  m.tile_w = tile_w;
  m.tile_h = tile_h;
  m.columns = area.width / tile_w;
  m.rows = area.height / tile_h;
  int right = area.width % tile_w, bottom = area.height % tile_h;
  if (right || bottom)
    notes.warn("the right " + std::to_string(right) + " and bottom " + std::to_string(bottom) +
               " pixels are not whole tiles and are left out");
  // Maps a tile's pixels to its index. All tiles have the same size, so the pixels alone identify
  // one.
  std::map<std::string, uint32_t> seen;
  for (int ty = 0; ty < m.rows; ty++)
    for (int tx = 0; tx < m.columns; tx++) {
      Picture t = blank(tile_w, tile_h);
      t.palette = area.palette;
      for (int y = 0; y < tile_h; y++)
        std::copy_n(area.pixels.begin() + ptrdiff_t(ty * tile_h + y) * area.width + tx * tile_w,
                    tile_w, t.pixels.begin() + ptrdiff_t(y) * tile_w);
      uint32_t cell = 0;
      bool found = false;
      // This tile is a stored one mirrored when its own mirror image is stored.
      for (int f = 0; f < (flips ? 4 : 1) && !found; f++) {
        bool across = f & 1, down = f & 2;
        auto at = seen.find(key_of(f == 0 ? t : mirrored(t, across, down)));
        if (at == seen.end()) continue;
        found = true;
        cell = at->second | (across ? tile_flip_across : 0) | (down ? tile_flip_down : 0);
      }
      if (!found) {
        cell = uint32_t(m.tiles.size());
        // The key has to be taken before the next line moves the tile away.
        seen.emplace(key_of(t), cell);
        m.tiles.push_back(std::move(t));
      }
      m.cells.push_back(cell);
    }
  return m;
}

Picture tile_set(const TileMap& m, const Palette& palette) {
  // Fills the sheet's width, but a tile wider than that still gets one column. For 50 tiles of
  // 16x16, across is 20 and down is (50 + 19) / 20 = 3, a 320x48 picture. The map must hold at
  // least one tile, or across is 0 and the division below fails.
  int n = int(m.tiles.size()), across = std::min(n, std::max(1, sheet_width / m.tile_w));
  int down = (n + across - 1) / across;
  check_size("the tile set", long(across) * m.tile_w, long(down) * m.tile_h);
  Picture set = blank(across * m.tile_w, down * m.tile_h);
  set.palette = palette;
  for (int k = 0; k < n; k++)
    for (int y = 0; y < m.tile_h; y++)
      std::copy_n(m.tiles[size_t(k)].pixels.begin() + ptrdiff_t(y) * m.tile_w, m.tile_w,
                  set.pixels.begin() + ptrdiff_t((k / across) * m.tile_h + y) * set.width +
                      (k % across) * m.tile_w);
  return set;
}

// set must be the picture tile_set made from the same map, because the column count is worked out
// from its width.
Bytes write_tmx(const TileMap& m, const Picture& set, const std::string& image,
                const std::string& name) {
  auto n = [](long v) { return std::to_string(v); };
  // Tiled reads cell 0 as empty, so the tile set starts at 1 and rows_text adds 1 to each index.
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
      "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
      n(m.columns) + "\" height=\"" + n(m.rows) + "\" tilewidth=\"" + n(m.tile_w) +
      "\" tileheight=\"" + n(m.tile_h) +
      "\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n <tileset "
      "firstgid=\"1\" name=\"" +
      xml(name) + "\" tilewidth=\"" + n(m.tile_w) + "\" tileheight=\"" + n(m.tile_h) +
      "\" tilecount=\"" + n(long(m.tiles.size())) + "\" columns=\"" + n(set.width / m.tile_w) +
      "\">\n  <image source=\"" + xml(image) + "\" width=\"" + n(set.width) + "\" height=\"" +
      n(set.height) + "\"/>\n </tileset>\n <layer id=\"1\" name=\"" + xml(name) + "\" width=\"" +
      n(m.columns) + "\" height=\"" + n(m.rows) + "\">\n  <data encoding=\"csv\">\n" +
      rows_text(m, 1) + "</data>\n </layer>\n</map>\n";
  return Bytes(s.begin(), s.end());
}

Bytes write_map_csv(const TileMap& m) {
  // Numbers start at 0 here, unlike in the Tiled map, and flip bits stay in the values.
  std::string s = rows_text(m, 0);
  return Bytes(s.begin(), s.end());
}

}  // namespace formats

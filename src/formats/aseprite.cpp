// Aseprite sprites (.ase, .aseprite): a 128-byte header, then frames of
// chunks (layers, cels, palettes; little-endian). Each frame's visible layers
// are drawn bottom to top with normal blending; other blend modes, tilemaps
// and damaged files are refused.
#include <algorithm>
#include <string>

#include "formats/formats.h"

namespace formats {

namespace {
// Parses the whole file in one forward pass, then paints. read_aseprite walks the frames and hands
// chunks to a reader by type; the readers fill one Sprite with layers and cels, while palette
// entries go straight into the Picture. Chunk order matters, since a cel must name a layer already
// read. Drawing starts after the last frame is parsed: indexed sprites are written directly as
// palette indices, the others into an RGBA buffer that goes to index_colours. The little-endian
// helpers check no bounds, so their callers test the length first.
unsigned le16(Input d, size_t at) { return unsigned(d[at]) | unsigned(d[at + 1]) << 8; }
uint32_t le32(Input d, size_t at) {
  return uint32_t(le16(d, at)) | uint32_t(le16(d, at + 2)) << 16;
}
// The cast through int16_t brings in the sign: bytes FE FF make 0xFFFE, which becomes -2. Cels may
// start left of or above the sprite.
int s16(Input d, size_t at) { return int(int16_t(uint16_t(le16(d, at)))); }

// Layers stay in file order because a cel names its layer by index. Those that hold no image are
// kept too, or later indices would shift.
struct Layer {
  std::string name;
  bool visible = true, background = false, image = true;
  int blend = 0, opacity = 255;
};

struct Cel {
  int layer = 0, x = 0, y = 0, opacity = 255, z = 0, w = 0, h = 0;
  Bytes pixels;  // w * h pixels of the sprite's depth
};

struct Sprite {
  int width = 0, height = 0, depth = 0, transparent = 0;
  bool layer_opacity = false;
  std::vector<Layer> layers;
  std::vector<std::vector<Cel>> frames;
  // Once set, chunks of type 0x0004 are passed over, so they cannot overwrite entries from a
  // 0x2019 chunk.
  bool new_palette = false;
  size_t cel_bytes = 0;  // of all cels held, against max_cel_bytes
};

// The pixels of all cels together, linked ones counted again: no sprite of a
// sheet's use comes near it, and a small file cannot make it expand past it.
constexpr size_t max_cel_bytes = size_t(256) << 20;

// Called before the pixels are stored or copied, so the limit acts ahead of the allocation. A
// 320x200 RGBA cel counts 256000 bytes: 1048 of them fit and the next one throws.
void hold(Sprite& s, size_t bytes) {
  s.cel_bytes += bytes;
  if (s.cel_bytes > max_cel_bytes)
    throw Error("the Aseprite file's cels hold more than " + std::to_string(max_cel_bytes >> 20) +
                " MB of pixels");
}

const char* blend_name(int mode) {
  static const char* names[] = {"normal",     "multiply",   "screen",      "overlay",
                                "darken",     "lighten",    "color dodge", "color burn",
                                "hard light", "soft light", "difference",  "exclusion",
                                "hue",        "saturation", "color",       "luminosity"};
  return mode >= 0 && mode < 16 ? names[mode] : "unknown";
}

// Callers mostly pass `end - at`, which is unsigned: `at` must not be past `end`, or the
// difference wraps to a huge value and the test passes. Hence the check comes before the matching
// advance.
void need(size_t have, size_t want, const char* what) {
  if (have < want) throw Error(std::string("damaged Aseprite file: a short ") + what);
}

void read_layer(Input d, size_t at, size_t end, Sprite& s, std::vector<bool>& level_visible) {
  need(end - at, 18, "layer chunk");
  Layer l;
  unsigned flags = le16(d, at), type = le16(d, at + 2), level = le16(d, at + 4);
  l.blend = int(le16(d, at + 10));
  // Without the header's flag the opacity byte is ignored and the layer counts as fully opaque.
  l.opacity = s.layer_opacity ? d[at + 12] : 255;
  size_t n = le16(d, at + 16);
  need(end - at - 18, n, "layer name");
  // The full length has to fit the chunk, but just 64 bytes are kept, as the name serves error
  // messages.
  l.name.assign(reinterpret_cast<const char*>(&d[at + 18]), std::min<size_t>(n, 64));
  if (type == 2) throw Error("Aseprite tilemap layers are not read (layer '" + l.name + "')");
  l.image = type == 0;
  l.background = flags & 8;
  // Shown where it and every group it lies in are visible; reference layers never.
  bool parent = level == 0 || (level <= level_visible.size() && level_visible[level - 1]);
  l.visible = (flags & 1) && !(flags & 64) && parent;
  // Cuts or grows the list to end at this level, so deeper entries of a group already left are
  // forgotten. A level that skips ahead, such as 3 straight after 0, fails the size test above and
  // is hidden; the gap is filled with false.
  level_visible.resize(level + 1);
  level_visible[level] = l.visible;
  s.layers.push_back(l);
}

void read_cel(Input d, size_t at, size_t end, Sprite& s, std::vector<Cel>& frame) {
  need(end - at, 16, "cel chunk");
  Cel c;
  c.layer = int(le16(d, at));
  c.x = s16(d, at + 2);
  c.y = s16(d, at + 4);
  c.opacity = d[at + 6];
  unsigned type = le16(d, at + 7);
  c.z = s16(d, at + 9);
  at += 16;
  // draw_frame indexes the layers without a test of its own and relies on this one.
  if (c.layer >= int(s.layers.size())) throw Error("damaged Aseprite file: a cel of no layer");
  if (type == 1) {
    need(end - at, 2, "linked cel");
    size_t from = le16(d, at);
    if (from >= s.frames.size()) throw Error("damaged Aseprite file: a cel linked ahead");
    for (const Cel& old : s.frames[from])
      if (old.layer == c.layer) {
        hold(s, old.pixels.size());
        frame.push_back(old);
      }
    return;
  }
  if (type == 3) throw Error("Aseprite tilemap cels are not read");
  if (type > 3) throw Error("Aseprite cel type " + std::to_string(type) + " is not read");
  need(end - at, 4, "cel chunk");
  c.w = int(le16(d, at));
  c.h = int(le16(d, at + 2));
  at += 4;
  check_size("Aseprite cel", c.w, c.h);
  // check_size has bounded both sides by now, so the product stays small. A 16x16 cel at depth 32
  // takes 16 * 16 * 4 = 1024 bytes.
  size_t bytes = size_t(c.w) * size_t(c.h) * size_t(s.depth / 8);
  hold(s, bytes);
  // Type 0 stores its rows raw. The other branch sees type 2 alone, since 1 has returned and 3 and
  // above have thrown.
  if (type == 0) {
    need(end - at, bytes, "cel");
    c.pixels.assign(d.begin() + ptrdiff_t(at), d.begin() + ptrdiff_t(at + bytes));
  } else {
    if (!inflate_exactly(d.subspan(at, end - at), false, bytes, c.pixels))
      throw Error("damaged Aseprite file: a compressed cel does not hold its pixels");
  }
  frame.push_back(std::move(c));
}

void read_palette(Input d, size_t at, size_t end, Picture& p, Notes& notes) {
  need(end - at, 20, "palette chunk");
  uint32_t size = le32(d, at), first = le32(d, at + 4), last = le32(d, at + 8);
  // Keeps every entry written below 256. It also stops the loop below from running over a huge
  // range.
  if (first > last || last >= 256 || size > 256)
    throw Error("an Aseprite palette of more than 256 colours is not read");
  at += 20;
  for (uint32_t k = first; k <= last; k++) {
    need(end - at, 6, "palette entry");
    unsigned flags = le16(d, at);
    // Takes the three bytes after the flags; the sixth byte of the entry is not read.
    put_eight(p.palette, int(k), &d[at + 2], notes);
    at += 6;
    // With this bit set, a two-byte length and that many bytes follow the colour, and are skipped.
    if (flags & 1) {
      need(end - at, 2, "palette entry");
      at += 2 + le16(d, at);
      // `at` may now lie past `end`, where `end - at` would wrap, so the two positions are
      // compared directly.
      need(end, at, "palette entry");
    }
  }
  p.palette_entries = int(std::max<uint32_t>(size, last + 1));
}

// Each packet skips some entries and then sets a run of them, with a count byte of 0 standing for
// 256. Packets (skip 2, count 3) and (skip 1, count 2) set entries 2 to 4 and 6 to 7, and
// palette_entries becomes 8.
void read_old_palette(Input d, size_t at, size_t end, Picture& p, Notes& notes) {
  need(end - at, 2, "palette chunk");
  unsigned packets = le16(d, at);
  at += 2;
  int entry = 0;
  for (unsigned k = 0; k < packets; k++) {
    need(end - at, 2, "palette packet");
    entry += d[at];
    int count = d[at + 1] ? d[at + 1] : 256;
    at += 2;
    need(end - at, size_t(count) * 3, "palette packet");
    // Colours past entry 255 are dropped, yet `at` still moves by the full count so that the next
    // packet is found.
    for (int c = 0; c < count && entry < 256; c++, entry++)
      put_eight(p.palette, entry, &d[at + 3 * size_t(c)], notes);
    at += size_t(count) * 3;
  }
  p.palette_entries = std::min(entry, 256);
}

// The frame's cels in drawing order: by layer and z-index, as the file orders them.
std::vector<const Cel*> drawing_order(const std::vector<Cel>& cels) {
  std::vector<const Cel*> order;
  for (const Cel& c : cels) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(), [](const Cel* a, const Cel* b) {
    // A cel on layer 1 with z 2 has key 3, the same as layer 3 with z 0. The tie goes to the lower
    // z first, so the cel from layer 1 ends up on top.
    int ka = a->layer + a->z, kb = b->layer + b->z;
    return ka != kb ? ka < kb : a->z < b->z;
  });
  return order;
}

// Normal blending of one RGBA pixel over another, opacity 0 to 255 applied.
void blend_over(uint8_t* dst, const uint8_t* src, int opacity) {
  int a = (src[3] * opacity + 127) / 255;
  // Besides saving work, this keeps `total` above zero for the division below when the lower pixel
  // is also fully transparent.
  if (a == 0) return;
  // With a = 128 over an opaque pixel, below is 255 * 127 = 32385 and total is 65025. A channel of
  // 200 over 100 then gives 150, and the alpha stays 255.
  int below = dst[3] * (255 - a);  // the lower pixel's share, in 255ths of 255ths
  int total = a * 255 + below;
  for (int c = 0; c < 3; c++)
    dst[c] = uint8_t((src[c] * a * 255 + dst[c] * below + total / 2) / total);
  dst[3] = uint8_t((total + 127) / 255);
}

// Draws one frame into the out picture at (ox, oy): indices for an indexed
// sprite, RGBA (4 bytes a pixel, rows of `stride` pixels) otherwise.
void draw_frame(const Sprite& s, const std::vector<Cel>& cels, uint8_t* out, size_t stride, int ox,
                int oy, Notes& notes, bool& partial_warned) {
  for (const Cel* c : drawing_order(cels)) {
    const Layer& l = s.layers[size_t(c->layer)];
    if (!l.visible || !l.image) continue;
    // Tested after visibility, so a hidden layer with another blend mode does not refuse the
    // sprite.
    if (l.blend != 0)
      throw Error("the Aseprite layer '" + l.name + "' blends by " + blend_name(l.blend) +
                  ": only normal blending is read");
    int opacity = (c->opacity * l.opacity + 127) / 255;
    if (opacity == 0) continue;
    if (s.depth == 8 && opacity < 255 && !partial_warned) {
      notes.warn("layers or cels of an indexed sprite that are partly opaque are drawn opaque");
      // The flag belongs to read_aseprite and is shared by all frames, so the warning comes once a
      // picture.
      partial_warned = true;
    }
    // Clips the cel to the sprite, which also keeps it out of the neighbouring frames' cells. A
    // cel 10 wide at x = -3 starts with its own column 3, drawn in column 0.
    for (int y = std::max(0, -c->y); y < c->h && c->y + y < s.height; y++)
      for (int x = std::max(0, -c->x); x < c->w && c->x + x < s.width; x++) {
        size_t from = size_t(y) * size_t(c->w) + size_t(x);
        size_t to = size_t(oy + c->y + y) * stride + size_t(ox + c->x + x);
        if (s.depth == 8) {
          uint8_t v = c->pixels[from];
          // The transparent index leaves what lies below in view, except on a background layer,
          // where it is an ordinary colour.
          if (v != s.transparent || l.background) out[to] = v;
          continue;
        }
        uint8_t px[4];
        if (s.depth == 32) {
          std::copy_n(&c->pixels[4 * from], 4, px);
        } else {
          px[0] = px[1] = px[2] = c->pixels[2 * from];
          px[3] = c->pixels[2 * from + 1];
        }
        blend_over(out + 4 * to, px, opacity);
      }
  }
}
}  // namespace

bool is_aseprite(Input d) { return d.size() >= 6 && le16(d, 4) == 0xA5E0; }

Picture read_aseprite(Input d, Notes& notes, int frame) {
  if (d.size() < 128 || !is_aseprite(d)) throw Error("not an Aseprite file");
  Sprite s;
  Picture p;
  size_t frames = le16(d, 6);
  s.width = int(le16(d, 8));
  s.height = int(le16(d, 10));
  s.depth = int(le16(d, 12));
  s.layer_opacity = le32(d, 14) & 1;
  s.transparent = d[28];
  if (s.depth != 8 && s.depth != 16 && s.depth != 32)
    throw Error("Aseprite colour depth " + std::to_string(s.depth) + ": 8, 16 and 32 are read");
  if (s.width < 1 || s.height < 1 || frames < 1) throw Error("Aseprite sprite of no pixels");
  check_size("Aseprite sprite", s.width, s.height);
  if (frame >= 0 && size_t(frame) >= frames)
    throw Error("--frame " + std::to_string(frame) + ": the sprite has " + std::to_string(frames) +
                " frames, from 0");
  std::vector<bool> level_visible;
  size_t at = 128;
  for (size_t f = 0; f < frames; f++) {
    need(d.size() - at, 16, "frame");
    size_t size = le32(d, at);
    if (le16(d, at + 4) != 0xF1FA || size < 16 || size > d.size() - at)
      throw Error("damaged Aseprite file: frame " + std::to_string(f) + " is cut or damaged");
    // The 32-bit chunk count wins when it is not zero; otherwise the 16-bit one holds.
    size_t chunks = le32(d, at + 12) ? le32(d, at + 12) : le16(d, at + 6);
    size_t end = at + size, c = at + 16;
    // Added before the chunks are read, so that frames.back() is this frame. A frame without cels
    // still gets its place in the sheet.
    s.frames.emplace_back();
    for (size_t k = 0; k < chunks; k++) {
      need(end - c, 6, "chunk");
      size_t csize = le32(d, c);
      unsigned type = le16(d, c + 4);
      if (csize < 6 || csize > end - c) throw Error("damaged Aseprite file: a chunk is cut");
      size_t body = c + 6, cend = c + csize;
      if (type == 0x2004) read_layer(d, body, cend, s, level_visible);
      if (type == 0x2005) read_cel(d, body, cend, s, s.frames.back());
      if (type == 0x2019) {
        read_palette(d, body, cend, p, notes);
        s.new_palette = true;
      }
      if (type == 0x0004 && !s.new_palette) read_old_palette(d, body, cend, p, notes);
      c = cend;
    }
    // The frame's stated size decides where the next one starts, so bytes left after its last
    // chunk are skipped.
    at = end;
  }
  // The picture: one frame, or every frame in cells.
  size_t first = frame >= 0 ? size_t(frame) : 0, count = frame >= 0 ? 1 : frames;
  // As many frames a row as fit the sheet's width, at least one and no more than there are. At a
  // sheet_width of 320, five frames 100 wide make 3 columns and 2 rows.
  long columns = std::clamp<long>(sheet_width / s.width, 1, long(count));
  long rows = (long(count) + columns - 1) / columns;
  check_size("Aseprite frames", columns * s.width, rows * s.height);
  p.width = int(columns * s.width);
  p.height = int(rows * s.height);
  size_t n = size_t(p.width) * size_t(p.height);
  bool warned = false;
  // Starts with alpha 0 throughout, so the first cel drawn on a pixel meets nothing below it.
  Bytes rgba(s.depth == 8 ? 0 : 4 * n, 0);
  p.pixels.assign(n, uint8_t(s.transparent));
  for (size_t k = 0; k < count; k++) {
    int ox = int(long(k) % columns) * s.width, oy = int(long(k) / columns) * s.height;
    uint8_t* out = s.depth == 8 ? p.pixels.data() : rgba.data();
    draw_frame(s, s.frames[first + k], out, size_t(p.width), ox, oy, notes, warned);
  }
  if (s.depth != 8) index_colours(rgba, p, notes);
  p.kind = std::string("Aseprite ") +
           (s.depth == 8    ? "indexed"
            : s.depth == 16 ? "grayscale"
                            : "RGBA") +
           " sprite of " + std::to_string(frames) + " frames of " + std::to_string(s.width) + "x" +
           std::to_string(s.height) + ", " + std::to_string(s.layers.size()) + " layers";
  return p;
}

}  // namespace formats

// Deluxe Paint's IFF pictures: FORM ILBM (Amiga, bit planes) and FORM PBM
// (DOS, one byte a pixel), their BMHD, CMAP, CRNG and CCRT chunks and the
// ByteRun1 compression of their BODY.
#include <algorithm>
#include <cstring>
#include <string>

#include "formats/formats.h"

namespace formats {

namespace {
// IFF numbers are big-endian. There is no bounds check here: the caller must have made sure that
// four bytes follow `at`.
uint32_t be32(Input d, size_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 |
         uint32_t(d[at + 3]);
}
unsigned be16(Input d, size_t at) { return unsigned(d[at]) << 8 | unsigned(d[at + 1]); }
// The cast through int16_t brings back the sign: 0xFFFF becomes -1, which ccrt reads as a reversed
// direction.
int signed16(Input d, size_t at) { return int(int16_t(uint16_t(be16(d, at)))); }

void put16(Bytes& out, unsigned v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void put32(Bytes& out, uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}

bool id_is(Input d, size_t at, const char* id) { return std::memcmp(&d[at], id, 4) == 0; }

// CRNG rates: 16384 is 60 steps a second.
int rate_ms(long rate) { return int((16384000L + 30L * rate) / (60L * rate)); }
// The inverse of rate_ms, rounded by adding half the divisor: 100 ms gives 2731, which reads back
// as 100. The lower clamp keeps a slow range from getting rate 0, which crng takes as inactive;
// the upper one keeps the value positive as a signed 16-bit number. `ms` must not be 0.
unsigned ms_rate(int ms) {
  return unsigned(std::clamp((16384000L + 30L * ms) / (60L * ms), 1L, 32767L));
}

// Decodes ByteRun1 from `at` until `out` is full; false when the data ends first.
bool unpack(Input d, size_t& at, size_t end, uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    if (at >= end) return false;
    // Signed control byte: 0 to 127 copies the next code + 1 bytes, -1 to -127 repeats the next
    // byte 1 - code times (0xFE is -2, so three times), and -128 does nothing.
    int code = int8_t(d[at++]);
    if (code >= 0) {
      size_t count = size_t(code) + 1;
      // A run may cross neither the end of the chunk nor the end of the row; both count as damage.
      // `at` is never past `end`, so the subtraction cannot wrap.
      if (end - at < count || n - done < count) return false;
      std::copy_n(&d[at], count, out + done);
      at += count;
      done += count;
    } else if (code != -128) {
      size_t count = size_t(1 - code);
      if (at >= end || n - done < count) return false;
      std::fill_n(out + done, count, d[at++]);
      done += count;
    }
  }
  return true;
}

// ByteRun1 for one row, appended to `out`. The bytes 5 5 5 7 become FE 05 00 07: a run of three,
// then one literal.
void pack(const uint8_t* row, size_t n, Bytes& out) {
  size_t x = 0;
  while (x < n) {
    size_t run = 1;
    while (run < 128 && x + run < n && row[x + run] == row[x]) run++;
    // A pair in the middle of a row saves nothing as a run and would split the literals around it,
    // so it is only used at the row's end.
    if (run >= 3 || (run == 2 && x + run == n)) {
      // Runs of 2 to 128 give 255 down to 129, so the no-operation code 128 is never written.
      out.push_back(uint8_t(257 - run));
      out.push_back(row[x]);
      x += run;
      continue;
    }
    // Literals up to the next run of three.
    size_t lit = 0;
    while (
        lit < 128 && x + lit < n &&
        !(x + lit + 2 < n && row[x + lit] == row[x + lit + 1] && row[x + lit] == row[x + lit + 2]))
      lit++;
    // `lit` is at least 1, since a run of three starting at x was taken above; the subtraction
    // cannot wrap and the loop always advances.
    out.push_back(uint8_t(lit - 1));
    out.insert(out.end(), row + x, row + x + lit);
    x += lit;
  }
}

struct Header {
  int width = 0, height = 0, planes = 0, masking = 0, compression = 0;
  bool seen = false;
};

// The body's rows into the picture's pixels.
void read_body(Input d, size_t at, size_t end, const Header& h, bool planar, Picture& p,
               Notes& notes) {
  // Rows are padded, to 16 bits in each plane or to an even byte count in PBM: a width of 321
  // takes 42 bytes a plane, or 322 chunky.
  size_t row_bytes = planar ? size_t((h.width + 15) / 16 * 2) : size_t((h.width + 1) & ~1);
  // A mask plane follows the colour planes in each row. It has to be decoded too, to move `at`
  // past it, though its bits are dropped.
  size_t planes = planar ? size_t(h.planes + (h.masking == 1 ? 1 : 0)) : 1;
  Bytes row(row_bytes);
  for (int y = 0; y < h.height; y++) {
    uint8_t* line = p.pixels.data() + size_t(y) * size_t(h.width);
    for (size_t plane = 0; plane < planes; plane++) {
      if (h.compression == 1) {
        if (!unpack(d, at, end, row.data(), row_bytes))
          throw Error("damaged LBM: the picture data ends at row " + std::to_string(y));
      } else {
        if (end - at < row_bytes)
          throw Error("truncated LBM: the picture data ends at row " + std::to_string(y));
        std::copy_n(&d[at], row_bytes, row.begin());
        at += row_bytes;
      }
      if (!planar) {
        std::copy_n(row.begin(), h.width, line);
      } else if (int(plane) < h.planes) {
        // Plane k supplies bit k of the index, the leftmost pixel sitting in the high bit. The
        // bits are only ORed in, so the pixels must start as zero.
        for (int x = 0; x < h.width; x++)
          if (row[size_t(x / 8)] & (0x80 >> (x % 8))) line[x] |= uint8_t(1 << plane);
      }
    }
  }
  if (h.masking == 1) notes.warn("the LBM's mask plane is left out");
}

// Needs 8 bytes at `at`; the first two are skipped. A range runs only with flag bit 0 set and a
// positive rate; otherwise 1000 ms stands in, which avoids dividing by zero.
CycleRange crng(Input d, size_t at) {
  CycleRange r;
  int rate = signed16(d, at + 2);
  unsigned flags = be16(d, at + 4);
  r.first = d[at + 6];
  r.last = d[at + 7];
  r.active = (flags & 1) && rate > 0;
  r.reverse = flags & 2;
  r.ms = rate > 0 ? rate_ms(rate) : 1000;
  return r;
}

// The sign of the first word gives the direction, 0 meaning stopped. The delay is seconds plus
// microseconds, rounded and held to 1 to 60000 ms: 66667 microseconds become 67 ms.
CycleRange ccrt(Input d, size_t at) {
  CycleRange r;
  int direction = signed16(d, at);
  r.first = d[at + 2];
  r.last = d[at + 3];
  long us = long(be32(d, at + 4)) * 1000000L + long(be32(d, at + 8));
  r.active = direction != 0 && us > 0;
  r.reverse = direction < 0;
  r.ms = int(std::clamp((us + 500) / 1000, 1L, 60000L));
  return r;
}
}  // namespace

bool is_iff_picture(Input d) {
  return d.size() >= 12 && id_is(d, 0, "FORM") && (id_is(d, 8, "ILBM") || id_is(d, 8, "PBM "));
}

Picture read_lbm(Input d, Notes& notes) {
  if (!is_iff_picture(d)) throw Error("not an IFF ILBM or PBM picture");
  bool planar = id_is(d, 8, "ILBM");
  // The FORM size leaves out its own 8-byte head. Bytes after the FORM are ignored, and a size
  // larger than the file is cut to what is there.
  size_t end = std::min<size_t>(d.size(), size_t(be32(d, 4)) + 8);
  Header h;
  Picture p;
  bool has_cmap = false, ehb = false;
  for (size_t at = 12; at + 8 <= end;) {
    size_t size = be32(d, at + 4), body = at + 8;
    // The loop condition keeps `body` within `end`, so this cannot wrap. Past this check, each
    // branch only has to compare `size` with the bytes it reads.
    if (size > end - body) throw Error("truncated LBM: a chunk runs past the end of the file");
    if (id_is(d, at, "BMHD")) {
      if (size < 20) throw Error("damaged LBM: a short BMHD chunk");
      h.width = int(be16(d, body));
      h.height = int(be16(d, body + 2));
      h.planes = d[body + 8];
      h.masking = d[body + 9];
      h.compression = d[body + 10];
      h.seen = true;
    } else if (id_is(d, at, "CMAP")) {
      int n = int(std::min<size_t>(size / 3, 256));
      for (int k = 0; k < n; k++) put_eight(p.palette, k, &d[body + 3 * size_t(k)], notes);
      p.palette_entries = n;
      has_cmap = true;
    } else if (id_is(d, at, "CAMG") && size >= 4) {
      // The Amiga view mode: 0x800 is hold-and-modify, 0x80 extra half-brite, which is applied
      // after the loop.
      uint32_t mode = be32(d, body);
      if (mode & 0x800) throw Error("HAM pictures (hold-and-modify) are not read");
      ehb = mode & 0x80;
    } else if ((id_is(d, at, "CRNG") && size >= 8) || (id_is(d, at, "CCRT") && size >= 14)) {
      CycleRange r = id_is(d, at, "CRNG") ? crng(d, body) : ccrt(d, body);
      // Ranges of one entry or with swapped ends have nothing to rotate and are dropped, as are
      // those beyond max_cycles.
      if (r.first < r.last && p.cycles.size() < max_cycles) p.cycles.push_back(r);
    } else if (id_is(d, at, "BODY")) {
      // The header is judged here, not at BMHD, because its values matter only once there are
      // pixels to decode. check_size has to pass before the pixels are allocated.
      if (!h.seen) throw Error("damaged LBM: BODY before BMHD");
      if (h.width < 1 || h.height < 1) throw Error("LBM picture of no pixels");
      if (planar ? h.planes < 1 || h.planes > 8 : h.planes != 8)
        throw Error(std::string(planar ? "ILBM" : "PBM") + " of " + std::to_string(h.planes) +
                    " planes: " + (planar ? "1 to 8" : "8") + " are read");
      if (!planar && h.masking == 1) throw Error("PBM with a mask plane is not read");
      if (h.compression > 1)
        throw Error("LBM compression " + std::to_string(h.compression) +
                    ": uncompressed and ByteRun1 are read");
      check_size("LBM", h.width, h.height);
      p.width = h.width;
      p.height = h.height;
      p.pixels.assign(size_t(h.width) * size_t(h.height), 0);
      read_body(d, body, body + size, h, planar, p, notes);
      p.kind = std::string(planar ? "ILBM, " + std::to_string(h.planes) + " planes" : "PBM") +
               (h.compression ? ", ByteRun1" : ", uncompressed");
    }
    // Chunks start on even offsets, and the pad byte is not part of the size. Unknown chunks are
    // skipped this way, and the walk goes on after BODY to pick up later palettes and ranges.
    at = body + size + (size & 1);
  }
  if (p.pixels.empty()) throw Error("LBM without a picture (no BODY)");
  if (!has_cmap) {
    p.palette_entries = 0;
    notes.warn("the LBM has no palette (CMAP): its entries are black");
  }
  // Half-brite entries 32 to 63 are entries 0 to 31 at half strength (63 gives 31). This waits
  // until the end because CMAP and CAMG may come in either order.
  if (ehb && h.planes == 6)
    for (int k = 0; k < 32; k++)
      for (int c = 0; c < 3; c++)
        p.palette[size_t(3 * (32 + k) + c)] = uint8_t(p.palette[size_t(3 * k + c)] / 2);
  return p;
}

Bytes write_lbm(const Picture& p, const std::vector<CycleRange>& cycles, bool planar) {
  Bytes out;
  auto id = [&out](const char* text) {
    for (int k = 0; k < 4; k++) out.push_back(uint8_t(text[k]));
  };
  id("FORM");
  put32(out, 0);  // the size, set at the end
  id(planar ? "ILBM" : "PBM ");
  // Writes a whole chunk: the size counts the body alone, and an odd body gets a zero byte after
  // it, as read_lbm expects.
  auto chunk = [&out, &id](const char* name, const Bytes& body) {
    id(name);
    put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
  };
  Bytes bmhd;
  put16(bmhd, unsigned(p.width));
  put16(bmhd, unsigned(p.height));
  put32(bmhd, 0);                                    // x, y
  for (uint8_t v : {8, 0, 1, 0}) bmhd.push_back(v);  // planes, no mask, ByteRun1, pad
  put16(bmhd, 0);                                    // transparent colour
  bmhd.push_back(5);                                 // the aspect of 320x200 on a 4:3 screen
  bmhd.push_back(6);
  put16(bmhd, unsigned(std::max(p.width, sheet_width)));
  put16(bmhd, unsigned(std::max(p.height, sheet_height)));
  chunk("BMHD", bmhd);
  Bytes cmap;
  // Widened to 8 bits; reading back with v >> 2 gives the same 6-bit value, for example 63 to 255
  // to 63.
  for (uint8_t v : p.palette) cmap.push_back(to_eight(v));
  chunk("CMAP", cmap);
  for (const CycleRange& r : cycles) {
    Bytes c;
    put16(c, 0);
    put16(c, ms_rate(r.ms));
    put16(c, (r.active ? 1u : 0u) | (r.reverse ? 2u : 0u));
    c.push_back(uint8_t(r.first));
    c.push_back(uint8_t(r.last));
    chunk("CRNG", c);
  }
  Bytes body;
  // The same row padding as in read_body; the two must agree or the rows drift apart.
  size_t row_bytes = planar ? size_t((p.width + 15) / 16 * 2) : size_t((p.width + 1) & ~1);
  Bytes row(row_bytes);
  for (int y = 0; y < p.height; y++) {
    const uint8_t* line = p.pixels.data() + size_t(y) * size_t(p.width);
    if (!planar) {
      std::fill(row.begin(), row.end(), 0);
      std::copy_n(line, p.width, row.begin());
      // Each row is packed on its own, since unpack refuses a run that crosses a row's end.
      pack(row.data(), row_bytes, body);
      continue;
    }
    // Each row holds its eight planes in turn, lowest bit first, the order in which read_body puts
    // them together.
    for (int plane = 0; plane < 8; plane++) {
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < p.width; x++)
        if (line[x] >> plane & 1) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
      pack(row.data(), row_bytes, body);
    }
  }
  chunk("BODY", body);
  // Now that all chunks are in place, the FORM size replaces the zero at offset 4, high byte
  // first, without the 8 bytes of id and size.
  uint32_t size = uint32_t(out.size() - 8);
  for (int k = 0; k < 4; k++) out[size_t(4 + k)] = uint8_t(size >> (24 - 8 * k));
  return out;
}

}  // namespace formats

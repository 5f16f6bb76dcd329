// libFuzzer target: qzx-convert's TMX and tile map CSV readers on arbitrary
// bytes, each map drawn from a small tile set.
#include <cstdlib>

#include "formats/formats.h"

namespace {
void draw(const formats::TmxMap& m) {
  if (long(m.columns) * m.tile_w * m.rows * m.tile_h > (1L << 20)) return;
  formats::Picture set = formats::blank(m.tile_w * 3 + 2 * m.margin, m.tile_h * 2 + 2 * m.margin);
  try {
    formats::Picture p = formats::draw_tile_map(m, set);
    if (p.pixels.size() != size_t(p.width) * size_t(p.height)) abort();
  } catch (const formats::Error&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    draw(formats::read_tmx({data, size}));
  } catch (const formats::Error&) {
  }
  try {
    draw(formats::read_map_csv({data, size}, 8, 8));
  } catch (const formats::Error&) {
  }
  return 0;
}

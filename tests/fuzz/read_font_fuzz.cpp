// libFuzzer target: qzx-convert's font readers (raw BIOS font, PSF 1 and 2,
// BDF) on arbitrary bytes, and the sheet each font becomes.
#include <cstdlib>

#include "formats/formats.h"

namespace {
void check(const formats::Font& f) {
  if (f.width < 1 || f.height < 1 || f.glyphs.empty()) abort();
  for (const formats::Bytes& g : f.glyphs)
    if (g.size() != size_t(f.row_bytes()) * size_t(f.height)) abort();
  formats::Picture sheet = formats::font_sheet(f, 15, 0);
  if (sheet.pixels.size() != 64000) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  formats::Input in{data, size};
  formats::Notes notes;
  try {
    check(formats::read_fnt(in));
  } catch (const formats::Error&) {
  }
  try {
    check(formats::read_psf(in, notes));
  } catch (const formats::Error&) {
  }
  try {
    check(formats::read_bdf(in, notes));
  } catch (const formats::Error&) {
  }
  return 0;
}

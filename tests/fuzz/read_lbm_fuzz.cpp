// libFuzzer target: qzx-convert's LBM/BBM and ILBM reader on arbitrary bytes,
// and the picture written back and read again.
#include <cstdlib>

#include "formats/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  formats::Notes notes;
  try {
    formats::Picture p = formats::read_lbm({data, size}, notes);
    if (p.width <= 0 || p.height <= 0 || p.pixels.size() != size_t(p.width) * size_t(p.height) ||
        p.cycles.size() > formats::max_cycles)
      abort();
    if (p.pixels.size() <= 4096) {
      formats::Bytes again = formats::write_lbm(p, p.cycles, size % 2 == 0);
      formats::Picture q = formats::read_lbm(again, notes);
      if (q.pixels != p.pixels || q.palette != p.palette) abort();
    }
  } catch (const formats::Error&) {
  }
  return 0;
}

// libFuzzer target: qzx-convert's Aseprite reader on arbitrary bytes, every
// frame and the first alone.
#include <cstdlib>

#include "formats/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  formats::Notes notes;
  for (int frame : {-1, 0}) {
    try {
      formats::Picture p = formats::read_aseprite({data, size}, notes, frame);
      if (p.width <= 0 || p.height <= 0 || p.pixels.size() != size_t(p.width) * size_t(p.height))
        abort();
    } catch (const formats::Error&) {
    }
  }
  return 0;
}

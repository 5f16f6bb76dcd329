// libFuzzer target: qzx-convert's PNG reader on arbitrary bytes.
#include <cstdlib>

#include "formats/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  formats::Notes notes;
  // Odd lengths are read strictly and even ones not, so both ways are covered without taking a
  // byte from the input.
  notes.strict = size % 2 == 1;
  try {
    formats::Picture p = formats::read_png({data, size}, notes);
    if (p.width <= 0 || p.height <= 0 || p.pixels.size() != size_t(p.width) * size_t(p.height))
      abort();
    for (uint8_t v : p.palette)
      if (v > 63) abort();
  } catch (const formats::Error&) {
  }
  return 0;
}

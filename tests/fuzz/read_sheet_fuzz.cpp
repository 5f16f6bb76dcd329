// libFuzzer target: qzx-convert's PCX and page image readers on arbitrary
// bytes.
#include <cstdlib>

#include "formats/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  formats::Notes notes;
  try {
    formats::Picture p = formats::read_pcx({data, size}, notes);
    if (p.width <= 0 || p.height <= 0 || p.pixels.size() != size_t(p.width) * size_t(p.height))
      abort();
  } catch (const formats::Error&) {
  }
  try {
    formats::read_page_file({data, size}, notes);
  } catch (const formats::Error&) {
  }
  return 0;
}

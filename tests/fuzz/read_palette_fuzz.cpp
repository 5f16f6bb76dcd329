// libFuzzer target: qzx-convert's palette readers (raw 6-bit, JASC-PAL,
// GIMP, hex, Adobe colour table) on arbitrary bytes.
#include <cstdlib>

#include "formats/formats.h"

namespace {
void check(const formats::Palette& p, int entries) {
  if (entries < 1 || entries > 256) abort();
  // The whole palette is checked, also past `entries`, so slots the file did not fill must hold
  // 6-bit DAC values too.
  for (uint8_t v : p)
    if (v > 63) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  formats::Input in{data, size};
  formats::Notes notes;
  int entries = 0;
  // Each reader has its own try block, so one that refuses the bytes does not keep the next from
  // seeing them. Only formats::Error counts as a refusal; another exception would end the run.
  try {
    check(formats::read_raw_palette(in), 256);
  } catch (const formats::Error&) {
  }
  try {
    check(formats::read_jasc_palette(in, notes, &entries), entries);
  } catch (const formats::Error&) {
  }
  try {
    check(formats::read_gimp_palette(in, notes, &entries), entries);
  } catch (const formats::Error&) {
  }
  try {
    check(formats::read_hex_palette(in, notes, &entries), entries);
  } catch (const formats::Error&) {
  }
  try {
    check(formats::read_act_palette(in, notes, &entries), entries);
  } catch (const formats::Error&) {
  }
  return 0;
}

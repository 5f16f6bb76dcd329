// libFuzzer target: read_pcx on arbitrary file contents.
#include "files/files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_prepare("FUZZ.PCX", data, size);
  uint16_t free_before = dos::largest_free_block();
  // Taken before the call, since the reader must leave the global draw page as it was even when it
  // returns an error status.
  int16_t page = draw_page;
  // The input's length picks 0 to 4.
  int16_t status = read_pcx("FUZZ.PCX", 1, int16_t(size % 5));
  if (status > 0 || status < -6) abort();
  if (dos::largest_free_block() != free_before || draw_page != page) abort();  // buffer kept
  return 0;
}

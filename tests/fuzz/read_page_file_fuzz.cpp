// libFuzzer target: read_page_file on arbitrary file contents.
#include "files/files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_prepare("FUZZ.QZX", data, size);
  uint16_t free_before = dos::largest_free_block();
  // The second argument, 0 to 3, comes from the input's length, so a saved input repeats the same
  // call: 10 bytes give 2.
  int16_t status = read_page_file("FUZZ.QZX", int16_t(size % 4));
  if (status > 0 || status < -4) abort();
  if (dos::largest_free_block() != free_before) abort();  // buffer kept
  return 0;
}

// Shared by the fuzz targets: a fresh machine per input, the input as a host
// file in a private directory, and a check that no DOS memory is kept.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "graphics/graphics.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "shell/state.h"

inline void fuzz_enter_private_directory() {
  static char dir[] = "/tmp/qzx-fuzz-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) abort();
}

// Writes the input to `name` in the current directory, on a fresh machine.
inline void fuzz_prepare(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (!f) abort();
  if (size && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
  pc::machine_reset();
  editor_reset();
  set_graphics_mode();
}

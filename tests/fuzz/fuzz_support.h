// Shared by the fuzz targets: one machine for the run, each input as a host
// file in a private directory.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/state.h"
#include "graphics/graphics.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "shell/program.h"

// Once per run: a private directory and a machine in graphics mode.
inline void fuzz_start() {
  static char dir[] = "/tmp/qzx-fuzz-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) abort();
  pc::machine_reset();
  editor_reset();
  set_graphics_mode();
}

// Writes the input to `name` in the current directory.
inline void fuzz_prepare(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (!f) abort();
  if (size && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
}

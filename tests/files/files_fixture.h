// Shared set-up for the file tests: a booted editor in a fresh host
// directory, pictures and palettes with distinct values, snapshots and
// memory holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "support/harness.h"

namespace files_test {

using pixels = std::vector<uint8_t>;

// Every colour occurs, with single pixels, short runs and long runs.
inline int pattern(int x, int y) {
  if (y % 7 == 3) return (y * 5) & 0xFF;     // one colour for the whole row
  if (x % 40 >= 30) return 0xC0 + (y & 63);  // runs of escaped colours
  return (x * 7 + y * 13 + x * y % 5) & 0xFF;
}

inline void fill_page_with(int page, int (*colour)(int, int)) {
  int16_t was = draw_page;
  select_draw_page(int16_t(page));
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) put_pixel(int16_t(x), int16_t(y), int16_t(colour(x, y)), op_copy);
  select_draw_page(was);
}

using harness::snapshot;

inline std::vector<uint8_t> dac() {
  std::vector<uint8_t> t(768);
  for (int k = 0; k < 768; k++) t[k] = pc::dac_entry(k / 3, k % 3);
  return t;
}

// A palette whose entries and channels all differ from the default one.
inline std::vector<uint8_t> test_palette(int seed = 0) {
  std::vector<uint8_t> t(768);
  for (int k = 0; k < 768; k++) t[k] = uint8_t((k * 7 + 3 + seed) % 64);
  return t;
}

struct FilesTest : ::testing::Test {
  std::unique_ptr<harness::temp_dir> dir;
  void SetUp() override {
    dir = std::make_unique<harness::temp_dir>();
    ASSERT_TRUE(harness::boot(false));
  }
  void TearDown() override { dir.reset(); }
  std::string host(const std::string& name) const { return dir->path + "/" + name; }
};

// Holds all free DOS memory but one block of exactly `paragraphs`, until it
// goes.
struct memory_hold {
  std::vector<uint16_t> taken;
  explicit memory_hold(uint16_t paragraphs) {
    uint16_t kept = 0, seg;
    if (paragraphs && dos::alloc(paragraphs, &kept) != 0) ADD_FAILURE() << "no room to keep";
    while (dos::largest_free_block() > 0 && dos::alloc(dos::largest_free_block(), &seg) == 0)
      taken.push_back(seg);
    if (paragraphs) dos::free(kept);
    EXPECT_EQ(dos::largest_free_block(), paragraphs);
  }
  ~memory_hold() {
    for (uint16_t seg : taken) dos::free(seg);
  }
  memory_hold(const memory_hold&) = delete;
  memory_hold& operator=(const memory_hold&) = delete;
};

using harness::exhaust_memory;

}  // namespace files_test

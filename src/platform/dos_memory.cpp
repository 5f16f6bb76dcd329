// Memory blocks (48h / 49h) from an arena of conventional memory: first fit,
// and a freed block merges with free neighbours. The block list is kept
// here rather than in memory-control blocks, so a block costs no paragraph
// beyond its own.
#include <algorithm>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_disk.h"

namespace dos {

namespace {

constexpr uint32_t arena_segment = 0x1000;
constexpr uint32_t arena_end = 0xA000;  // the 640 KB of conventional memory

struct block {
  uint32_t segment;
  uint32_t paragraphs;
  bool used;
};

std::vector<block> g_blocks;  // covers the arena in order of segment

}  // namespace

void disk::reset_memory(uint32_t memory_kb) {
  uint32_t paragraphs = std::min(memory_kb * 64, arena_end - arena_segment);
  g_blocks.clear();
  if (paragraphs) g_blocks.push_back(block{arena_segment, paragraphs, false});
}

int alloc(uint16_t paragraphs, uint16_t* segment) {
  disk::charge();
  uint32_t want = std::max<uint32_t>(paragraphs, 1);  // each block has its own segment
  for (size_t i = 0; i < g_blocks.size(); ++i) {
    block& b = g_blocks[i];
    if (b.used || b.paragraphs < want) continue;
    if (b.paragraphs > want) {
      block rest{b.segment + want, b.paragraphs - want, false};
      b.paragraphs = want;
      g_blocks.insert(g_blocks.begin() + long(i) + 1, rest);
    }
    g_blocks[i].used = true;
    *segment = uint16_t(g_blocks[i].segment);
    return ok;
  }
  return err_no_memory;
}

int free(uint16_t segment) {
  disk::charge();
  auto it = std::find_if(g_blocks.begin(), g_blocks.end(),
                         [&](const block& b) { return b.segment == segment && b.used; });
  if (it == g_blocks.end()) return err_invalid_block;
  it->used = false;
  auto next = it + 1;
  if (next != g_blocks.end() && !next->used) {
    it->paragraphs += next->paragraphs;
    g_blocks.erase(next);
  }
  if (it != g_blocks.begin() && !(it - 1)->used) {
    (it - 1)->paragraphs += it->paragraphs;
    g_blocks.erase(it);
  }
  return ok;
}

uint16_t largest_free_block() {
  disk::charge();
  uint32_t best = 0;
  for (const block& b : g_blocks)
    if (!b.used) best = std::max(best, b.paragraphs);
  return uint16_t(std::min<uint32_t>(best, 0xFFFF));
}

}  // namespace dos

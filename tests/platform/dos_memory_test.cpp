// Memory blocks: first fit, no memory, fragmentation and merging, bad frees.
#include "dos_fixture.h"

TEST(DosMemory, FirstFitMergeAndErrors) {
  pc::machine_reset({.memory_kb = 64});  // 4096 paragraphs
  EXPECT_EQ(dos::largest_free_block(), 4096);
  uint16_t a, b, c, none = 0x1234;
  ASSERT_EQ(dos::alloc(1000, &a), dos::ok);
  ASSERT_EQ(dos::alloc(1000, &b), dos::ok);
  ASSERT_EQ(dos::alloc(1000, &c), dos::ok);
  EXPECT_EQ(b, a + 1000);
  EXPECT_EQ(c, b + 1000);
  EXPECT_EQ(dos::largest_free_block(), 1096);
  EXPECT_EQ(dos::alloc(1097, &none), dos::err_no_memory);
  EXPECT_EQ(none, 0x1234);  // untouched on failure

  // A hole in the middle: too small for 1097 even though 2096 are free.
  ASSERT_EQ(dos::free(b), dos::ok);
  EXPECT_EQ(dos::largest_free_block(), 1096);
  EXPECT_EQ(dos::alloc(1097, &none), dos::err_no_memory);
  uint16_t d;
  ASSERT_EQ(dos::alloc(10, &d), dos::ok);
  EXPECT_EQ(d, b);  // first fit takes the hole
  ASSERT_EQ(dos::free(d), dos::ok);

  // Freeing c merges it with the free blocks on both of its sides.
  ASSERT_EQ(dos::free(c), dos::ok);
  EXPECT_EQ(dos::largest_free_block(), 3096);
  ASSERT_EQ(dos::free(a), dos::ok);
  EXPECT_EQ(dos::largest_free_block(), 4096);

  EXPECT_EQ(dos::free(a), dos::err_invalid_block);      // twice
  EXPECT_EQ(dos::free(a + 1), dos::err_invalid_block);  // not a block's start
  EXPECT_EQ(dos::free(0), dos::err_invalid_block);

  // The block is conventional memory the program can use.
  ASSERT_EQ(dos::alloc(4096, &a), dos::ok);
  pc::far_ptr(a, 0)[4096 * 16 - 1] = 7;
  EXPECT_EQ(pc::peekb(uint16_t(a + 4095), 15), 7);
}

TEST(DosMemory, ResetSizesTheArena) {
  pc::machine_reset({.memory_kb = 400});
  uint16_t s;
  ASSERT_EQ(dos::alloc(100, &s), dos::ok);
  EXPECT_EQ(dos::largest_free_block(), 400 * 64 - 100);
  pc::machine_reset({.memory_kb = 0});
  EXPECT_EQ(dos::largest_free_block(), 0);
  EXPECT_EQ(dos::alloc(1, &s), dos::err_no_memory);
}

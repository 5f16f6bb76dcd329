// Palette access through the DAC: single entries, whole tables, and the
// retraces each access waits for.
#include "graphics_fixture.h"
#include "platform/vga.h"

namespace gfx {
namespace {

// Index of the frame whose vertical retrace is the latest to have begun.
pc::ns_t retrace_count(pc::ns_t t) {
  pc::ns_t offset = pc::vga_line_ns * pc::vga_retrace_first;
  return t < offset ? 0 : (t - offset) / pc::vga_frame_ns + 1;
}
bool in_retrace() { return pc::inportb(0x3DA) & 8; }

TEST_F(Graphics, PaletteTablesRoundTripWithChannelsInOrder) {
  uint8_t table[768];
  for (int i = 0; i < 768; i++) table[i] = uint8_t((i * 37 + i / 3) % 64);
  load_palette(table);
  for (int i = 0; i < 256; i++)
    for (int c = 0; c < 3; c++) ASSERT_EQ(pc::dac_entry(i, c), table[3 * i + c]) << i << "/" << c;

  uint8_t back[768] = {};
  read_palette(back);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 768), std::vector<uint8_t>(table, table + 768));
  load_palette(back);
  for (int i = 0; i < 256; i++)
    for (int c = 0; c < 3; c++) ASSERT_EQ(pc::dac_entry(i, c), table[3 * i + c]);
}

TEST_F(Graphics, SingleEntriesRoundTrip) {
  struct entry {
    int16_t index, r, g, b;
  };
  for (entry e : {entry{5, 63, 0, 0}, entry{0, 10, 20, 30}, entry{255, 1, 62, 33}}) {
    set_dac_color(e.index, e.r, e.g, e.b);
    int16_t r = -1, g = -1, b = -1;
    get_dac_color(e.index, &r, &g, &b);
    EXPECT_EQ(r, e.r);
    EXPECT_EQ(g, e.g);
    EXPECT_EQ(b, e.b);
  }
  // The neighbours are untouched.
  int16_t r, g, b;
  get_dac_color(6, &r, &g, &b);
  EXPECT_EQ(r, pc::dac_entry(6, 0));
  EXPECT_EQ(pc::dac_entry(4, 0), 42);  // default palette: red
}

TEST_F(Graphics, AccessesWaitForTheStartOfTheNextRetrace) {
  // Called during a retrace, set_dac_color waits for the next one.
  while (!in_retrace()) {
  }
  pc::ns_t during = retrace_count(pc::now());
  set_dac_color(9, 1, 2, 3);
  EXPECT_EQ(retrace_count(pc::now()), during + 1);
  EXPECT_TRUE(in_retrace());

  // A whole table goes over three retraces.
  while (in_retrace()) {
  }
  pc::ns_t before = retrace_count(pc::now());
  uint8_t table[768] = {};
  load_palette(table);
  EXPECT_EQ(retrace_count(pc::now()), before + 3);
  read_palette(table);
  EXPECT_EQ(retrace_count(pc::now()), before + 6);
}

}  // namespace
}  // namespace gfx

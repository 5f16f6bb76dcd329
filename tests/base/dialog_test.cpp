// The dialog frame and the two-button choice on a bare machine: the covered
// block comes back exactly, the memory is returned, and with no memory
// nothing is drawn; Left and Right move the choice.
#include "base/dialog.h"

#include <gtest/gtest.h>

#include "base/keyboard.h"
#include "graphics/graphics.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "shell/program.h"
#include "support/harness.h"

namespace {

// Fills pages 1 and 3 with a pattern that differs by page and keeps snapshots of both as the
// reference for what must come back. The frame tests open a dialog composed on page 3, show it on
// page 1 and close it, or try to open one with memory used up. The choice test draws two buttons
// on page 1 directly and moves between them through key_down.
int pattern(int x, int y) { return (x * 3 + y * 7) % 200 + 30; }

struct Dialog : ::testing::Test {
  harness::page_image shown, compose;
  void SetUp() override {
    pc::machine_reset();
    editor_reset();
    set_graphics_mode();
    for (int page : {1, 3}) {
      select_draw_page(int16_t(page));
      // The pattern runs from 30 to 229 before the page number is added, so it fits a byte and
      // never equals the panel colours 0, 24 and 26.
      for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
          put_pixel(int16_t(x), int16_t(y), int16_t(pattern(x, y) + page), op_copy);
    }
    shown = harness::snapshot(1);
    compose = harness::snapshot(3);
  }
};

TEST_F(Dialog, FrameShowsTheComposedPanelAndPutsTheBlockBack) {
  const uint16_t free_before = dos::largest_free_block();
  dialog_frame f{40, 50, 120, 90, 1, 3, 0};
  ASSERT_TRUE(open_dialog(&f, outline));
  EXPECT_EQ(draw_page, 3);
  EXPECT_EQ(pc::page_pixel(3, 40, 50), 0);   // the outline
  EXPECT_EQ(pc::page_pixel(3, 41, 60), 26);  // the raised panel's left edge
  EXPECT_EQ(pc::page_pixel(3, 80, 70), 24);  // its face
  EXPECT_EQ(pc::page_pixel(1, 80, 70), pattern(80, 70) + 1) << "not shown before show_dialog";
  show_dialog(f);
  EXPECT_EQ(draw_page, 1);
  EXPECT_EQ(pc::page_pixel(1, 80, 70), 24);
  // The frame ends at y 90, so row 91 is the first outside it: (40 * 3 + 91 * 7) % 200 + 30 + 1 =
  // 188.
  EXPECT_EQ(pc::page_pixel(1, 40, 91), pattern(40, 91) + 1) << "nothing below the outline";
  // Page 2 is neither the shown nor the composing page, so finding it selected after close_dialog
  // proves that the caller's page is kept.
  select_draw_page(2);
  close_dialog(f);
  EXPECT_EQ(draw_page, 2);
  EXPECT_TRUE(harness::same_page(harness::snapshot(1), shown));
  EXPECT_EQ(dos::largest_free_block(), free_before);
}

TEST_F(Dialog, WithoutMemoryNothingIsDrawn) {
  harness::exhaust_memory();
  dialog_frame f{40, 50, 120, 90, 1, 3, 0};
  EXPECT_FALSE(open_dialog(&f, filled));
  EXPECT_TRUE(harness::same_page(harness::snapshot(1), shown));
  EXPECT_TRUE(harness::same_page(harness::snapshot(3), compose));
}

TEST_F(Dialog, LeftAndRightMoveTheChoice) {
  const choice_buttons b{{10, 60}, {50, 100}, 20, 30, {14, 64}, 22, {"no", "yes"}};
  select_draw_page(1);
  int16_t chosen = 0;
  draw_choice(b, chosen);
  EXPECT_EQ(pc::page_pixel(1, 10, 25), 26) << "the chosen one raised";
  EXPECT_EQ(pc::page_pixel(1, 60, 25), 24) << "the other flat";
  struct {
    int key;
    int16_t from, to;
  } cases[] = {{sc_right, 0, 1}, {sc_right, 1, 1}, {sc_left, 1, 0}, {sc_left, 0, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.key);
    chosen = c.from;
    draw_choice(b, chosen);
    key_down[c.key] = 1;
    choice_keys(b, &chosen);
    EXPECT_EQ(chosen, c.to);
    EXPECT_EQ(key_down[c.key].v, 1) << "the flag is left to the dialog";
    // choice_keys leaves the flag set, so it is cleared here or the next case would start with two
    // keys down.
    key_down[c.key] = 0;
    EXPECT_EQ(pc::page_pixel(1, c.to == 0 ? 10 : 60, 25), 26);
    EXPECT_EQ(pc::page_pixel(1, c.to == 0 ? 60 : 10, 25), 24);
  }
}

}  // namespace

// R: edit the red, green and blue of one palette entry, live in the DAC.
#include <initializer_list>

#include "base/keyboard.h"
#include "base/state.h"
#include "base/text.h"
#include "colour/colour.h"
#include "colour/window.h"
#include "graphics/graphics.h"

// The frame around channel row n; erasing draws it in the window's face.
static void channel_frame(int16_t n, bool erase) {
  // Neighbouring rows share an edge line: row 0 spans 112 to 122 and row 1 spans 122 to 132.
  int16_t top = int16_t(112 + 10 * n), bottom = int16_t(122 + 10 * n);
  if (erase)
    draw_frame(22, top, 155, bottom, ui_face, ui_face, ui_face, ui_face);
  else
    draw_frame(22, top, 155, bottom, ui_edge_shade, ui_edge_bright, ui_edge_dark, ui_edge_light);
}

void rgb_change(int16_t index) {
  int16_t n = 0;
  int16_t old_rgb[3];
  get_dac_color(index, &old_rgb[0], &old_rgb[1], &old_rgb[2]);
  int16_t rgb[3] = {old_rgb[0], old_rgb[1], old_rgb[2]};
  uint16_t block = open_colour_window("[ rgb change ]", 39, true);
  if (block == 0) return;
  colour_panel(index, 1);  // into the window on the scratch page
  show_colour_window(block);
  channel_frame(0, false);

  while (!key_down[sc_esc]) {
    if (key_down[sc_up] && n > 0) {
      // Erase before drawing: the old frame's erasure would otherwise wipe the edge it shares with
      // the new one.
      channel_frame(n, true);
      n--;
      channel_frame(n, false);
      key_used(sc_up);
    }
    if (key_down[sc_down] && n < 2) {
      channel_frame(n, true);
      n++;
      channel_frame(n, false);
      key_used(sc_down);
    }
    int16_t step = key_down[sc_alt] ? 5 : 1;
    for (int key : {sc_left, sc_right}) {
      if (!key_down[key]) continue;
      // Held within 0 to 63: with Alt down, 61 steps to 66 and is stored as 63.
      int v = rgb[n] + (key == sc_left ? -step : step);
      rgb[n] = int16_t(v < 0 ? 0 : v > 63 ? 63 : v);
      set_dac_color(index, rgb[0], rgb[1], rgb[2]);
      colour_panel(index, 1);
      // The panel refills its number area from y 114 to 141, across the frame lines at 122 and
      // 132, so the frame has to be drawn again.
      channel_frame(n, false);
      step_used(key);
    }
    if (key_down[sc_space] || key_down[sc_enter]) {
      // Confirming makes the new values the ones to restore, so the write after the loop keeps
      // them; after Esc the same write undoes the live changes.
      for (int i = 0; i < 3; i++) old_rgb[i] = rgb[i];
      unsaved = 1;
      break;
    }
  }
  set_dac_color(index, old_rgb[0], old_rgb[1], old_rgb[2]);
  close_colour_window(block);
  keys_used({sc_esc, sc_space, sc_enter});
}

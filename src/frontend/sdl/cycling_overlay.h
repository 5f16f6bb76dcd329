// F9's overlay: the colour cycling ranges of the window, a line each (first
// entry, last entry, milliseconds a step, direction, on or off). Up and Down
// choose a range, Left and Right a field, + and - change it (PgUp and PgDn
// by more), Space turns the range on or off, Ins adds a range and Del
// removes one; Esc or F9 closes it. The editor never sees these keys.
#pragma once

#include "frontend/sdl/cycling.h"
#include "frontend/sdl/overlay.h"

namespace sdl_front {

class cycling_overlay : public overlay {
 public:
  explicit cycling_overlay(palette_cycling& cycling) : cycling_(cycling) {}
  void draw(text_layer& layer) const override;
  bool key(overlay_key k) override;

  enum field { first, last, speed, direction, active, fields };

 private:
  void change(int by);
  void add();

  palette_cycling& cycling_;
  int row_ = 0;
  int field_ = first;
};

}  // namespace sdl_front

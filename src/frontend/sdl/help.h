// F12's overlay: the keys of every mode, a page at a time. Left, Right,
// PgUp and PgDn turn the pages; any other key closes it.
#pragma once

#include "frontend/sdl/overlay.h"

namespace sdl_front {

class help_pages : public overlay {
 public:
  void draw(text_layer& layer) const override;
  bool key(overlay_key k) override;

 private:
  int page_ = 0;
};

}  // namespace sdl_front

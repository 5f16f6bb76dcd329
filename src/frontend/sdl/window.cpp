#include "frontend/sdl/window.h"

#include <algorithm>

namespace sdl_front {

namespace {

constexpr int pic_w = 320, pic_h = 200;
constexpr int shape_w = 4, shape_h = 3;    // the monitor's shape
constexpr int unit_w = 320, unit_h = 240;  // 320x200 with pixels 1.2 times as tall

// The largest whole multiple of 320x240 that fits the usable part of the
// display, leaving room for the window's frame.
void initial_size(int* w, int* h) {
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = std::max(1, std::min((usable.w - 16) / unit_w, (usable.h - 64) / unit_h));
  *w = unit_w * scale;
  *h = unit_h * scale;
}

// The biggest 4:3 rectangle centred in an output of w x h.
SDL_Rect letterbox(int w, int h) {
  SDL_Rect r;
  if (int64_t(w) * shape_h > int64_t(h) * shape_w) {
    r.h = h;
    r.w = h * shape_w / shape_h;
  } else {
    r.w = w;
    r.h = w * shape_h / shape_w;
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

}  // namespace

window::window() {
  int w, h;
  initial_size(&w, &h);
  window_ = SDL_CreateWindow("QZX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error_ = SDL_GetError();
    return;
  }
  SDL_SetWindowMinimumSize(window_, unit_w, unit_h);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);  // no vsync: presenting must not block
  if (!renderer_) {
    error_ = SDL_GetError();
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: sharp pixels
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               pic_w, pic_h);
  if (!texture_) {
    error_ = SDL_GetError();
    return;
  }
  std::vector<uint32_t> black(pic_w * pic_h, 0);
  present(black.data());
}

window::~window() {
  if (overlay_) SDL_DestroyTexture(overlay_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void window::present(const uint32_t* rgb) {
  if (!ok()) return;
  SDL_UpdateTexture(texture_, nullptr, rgb, pic_w * int(sizeof(uint32_t)));
  refresh();
}

void window::refresh() {
  if (!ok()) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Rect dest = letterbox(w, h);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  if (overlay_shown_) draw_overlay(w, h);
  SDL_RenderPresent(renderer_);
}

void window::set_overlay(const uint32_t* argb) {
  if (!ok()) return;
  overlay_shown_ = argb != nullptr;
  if (argb && !overlay_) {
    overlay_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 pic_w, pic_h);
    if (overlay_) SDL_SetTextureBlendMode(overlay_, SDL_BLENDMODE_BLEND);
  }
  if (argb && overlay_) SDL_UpdateTexture(overlay_, nullptr, argb, pic_w * int(sizeof(uint32_t)));
  refresh();
}

void window::draw_overlay(int w, int h) {
  if (!overlay_) return;
  int scale = std::max(1, std::min(w / pic_w, h / pic_h));
  SDL_Rect dest{(w - pic_w * scale) / 2, (h - pic_h * scale) / 2, pic_w * scale, pic_h * scale};
  SDL_RenderCopy(renderer_, overlay_, nullptr, &dest);
}

void window::toggle_fullscreen() {
  if (!window_) return;
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  refresh();
}

}  // namespace sdl_front

#include "frontend/sdl/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

bool renderer_wanted() {
  const char* how = std::getenv("QZX_RENDER");
  return how && std::strcmp(how, "renderer") == 0;
}

}  // namespace

window::window() : pixels_(pic_w * pic_h, 0) {
  // The window surface as the display's own image (shared memory on X11),
  // not a texture of an accelerated renderer.
  if (!renderer_wanted()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  int w, h;
  initial_size(&w, &h);
  window_ = SDL_CreateWindow("QZX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error_ = SDL_GetError();
    return;
  }
  SDL_SetWindowMinimumSize(window_, unit_w, unit_h);
  picture_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), pic_w, pic_h, 32,
                                                pic_w * int(sizeof(uint32_t)),
                                                SDL_PIXELFORMAT_RGB888);
  if (!picture_ || (renderer_wanted() && !open_renderer())) {
    error_ = SDL_GetError();
    return;
  }
  ok_ = true;
  refresh();
}

bool window::open_renderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, 0);  // no vsync: presenting must not block
  if (!renderer_) return false;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: sharp pixels
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               pic_w, pic_h);
  return texture_ != nullptr;
}

window::~window() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (picture_) SDL_FreeSurface(picture_);
  if (window_) SDL_DestroyWindow(window_);
}

void window::present(const uint32_t* rgb) {
  if (!ok()) return;
  std::memcpy(pixels_.data(), rgb, pixels_.size() * sizeof(uint32_t));
  refresh();
}

void window::refresh() {
  if (!ok()) return;
  if (renderer_)
    draw_renderer();
  else
    draw_surface();
}

void window::draw_surface() {
  // The surface is made again by SDL after a resize, so it is fetched each time.
  SDL_Surface* out = SDL_GetWindowSurface(window_);
  if (!out) return;
  SDL_Rect dest = letterbox(out->w, out->h);
  Uint32 black = SDL_MapRGB(out->format, 0, 0, 0);
  SDL_Rect bars[4] = {{0, 0, out->w, dest.y},
                      {0, dest.y + dest.h, out->w, out->h - dest.y - dest.h},
                      {0, dest.y, dest.x, dest.h},
                      {dest.x + dest.w, dest.y, out->w - dest.x - dest.w, dest.h}};
  for (const SDL_Rect& r : bars)
    if (r.w > 0 && r.h > 0) SDL_FillRect(out, &r, black);
  SDL_BlitScaled(picture_, nullptr, out, &dest);
  SDL_UpdateWindowSurface(window_);
}

void window::draw_renderer() {
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), pic_w * int(sizeof(uint32_t)));
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Rect dest = letterbox(w, h);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  SDL_RenderPresent(renderer_);
}

void window::toggle_fullscreen() {
  if (!window_) return;
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  refresh();
}

}  // namespace sdl_front

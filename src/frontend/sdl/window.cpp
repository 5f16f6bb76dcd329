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
  picture_ = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels_.data(), pic_w, pic_h, 32, pic_w * int(sizeof(uint32_t)), SDL_PIXELFORMAT_RGB888);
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
  if (overlay_) SDL_DestroyTexture(overlay_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (picture_) SDL_FreeSurface(picture_);
  if (window_) SDL_DestroyWindow(window_);
}

bool window::present(const uint32_t* rgb) {
  if (!ok()) return false;
  // The rows that differ from the picture on screen.
  int first = 0, last = pic_h - 1;
  while (first <= last && std::memcmp(&pixels_[size_t(first) * pic_w], rgb + first * pic_w,
                                      pic_w * sizeof(uint32_t)) == 0)
    first++;
  while (last >= first && std::memcmp(&pixels_[size_t(last) * pic_w], rgb + last * pic_w,
                                      pic_w * sizeof(uint32_t)) == 0)
    last--;
  if (first > last) return false;
  std::memcpy(&pixels_[size_t(first) * pic_w], rgb + first * pic_w,
              size_t(last - first + 1) * pic_w * sizeof(uint32_t));
  if (renderer_ || !draw_rows(first, last + 1, true)) refresh();
  return true;
}

// Scales source rows [from, to) into the window surface and shows only
// them (when `show`): a key usually changes a few rows, and copying those to
// the display costs a fraction of the whole picture. false when the surface is not one
// this can write directly (the caller then redraws everything).
bool window::draw_rows(int from, int to, bool show) {
  if (overlay_shown_ && show) return false;  // the layer is blended over a full redraw
  SDL_Surface* out = SDL_GetWindowSurface(window_);
  if (!out || out->format->format != SDL_PIXELFORMAT_RGB888 || out->w != shown_w_ ||
      out->h != shown_h_)
    return false;
  SDL_Rect dest = letterbox(out->w, out->h);
  // Destination rows whose source row (row * 200 / height) is in range.
  int y0 = int((int64_t(from) * dest.h + pic_h - 1) / pic_h);
  int y1 = int((int64_t(to) * dest.h + pic_h - 1) / pic_h);
  if (xmap_.size() != size_t(dest.w)) {
    xmap_.resize(size_t(dest.w));
    for (int x = 0; x < dest.w; x++) xmap_[size_t(x)] = int(int64_t(x) * pic_w / dest.w);
  }
  if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
  // Each source row covers a run of destination rows: it is scaled into the
  // first, the others are copies of that one.
  const uint32_t* last_src = nullptr;
  const uint32_t* last_row = nullptr;
  for (int y = y0; y < y1; y++) {
    const uint32_t* src = &pixels_[size_t(int64_t(y) * pic_h / dest.h) * pic_w];
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                            size_t(dest.y + y) * size_t(out->pitch)) +
                dest.x;
    if (src == last_src)
      std::memcpy(row, last_row, size_t(dest.w) * sizeof(uint32_t));
    else
      for (int x = 0; x < dest.w; x++) row[x] = src[xmap_[size_t(x)]];
    last_src = src;
    last_row = row;
  }
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  SDL_Rect changed{dest.x, dest.y + y0, dest.w, y1 - y0};
  if (show) SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  return true;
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
  shown_w_ = out->w;
  shown_h_ = out->h;
  if (!draw_rows(0, pic_h, false)) SDL_BlitScaled(picture_, nullptr, out, &dest);
  if (overlay_shown_) blend_overlay(out);
  SDL_UpdateWindowSurface(window_);
}

// The layer over the picture, by the largest whole scale that fits, its
// alpha blended in.
void window::blend_overlay(SDL_Surface* out) {
  int scale = std::max(1, std::min(out->w / pic_w, out->h / pic_h));
  int x0 = (out->w - pic_w * scale) / 2, y0 = (out->h - pic_h * scale) / 2;
  if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
  for (int y = std::max(0, y0); y < std::min(out->h, y0 + pic_h * scale); y++) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                            size_t(y) * size_t(out->pitch));
    const uint32_t* src = &overlay_pixels_[size_t((y - y0) / scale) * pic_w];
    for (int x = std::max(0, x0); x < std::min(out->w, x0 + pic_w * scale); x++) {
      uint32_t o = src[(x - x0) / scale], a = o >> 24;
      if (a == 0) continue;
      uint8_t r, g, b;
      SDL_GetRGB(row[x], out->format, &r, &g, &b);
      auto mix = [a](uint32_t over, uint8_t under) { return (over * a + under * (255 - a)) / 255; };
      row[x] = SDL_MapRGB(out->format, uint8_t(mix(o >> 16 & 0xFF, r)),
                          uint8_t(mix(o >> 8 & 0xFF, g)), uint8_t(mix(o & 0xFF, b)));
    }
  }
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
}

void window::draw_renderer() {
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), pic_w * int(sizeof(uint32_t)));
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
  if (argb) overlay_pixels_.assign(argb, argb + pic_w * pic_h);
  if (argb && renderer_ && !overlay_) {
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

// The editor's window: the 320x200 picture in the 4:3 shape of a VGA monitor
// (pixels 1.2 times as tall as wide), sharp, letterboxed in a window that
// can be resized and made full-screen.
//
// Pictures go to the window's own surface through a nearest-neighbour
// scaled blit: on a display without a GPU that is several times cheaper than
// an accelerated renderer on a software GL, needs no extra threads and never
// makes SDL replace the window. QZX_RENDER=renderer picks SDL's renderer
// instead (for measuring the two).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sdl_front {

class window {
 public:
  // Check ok() afterwards; error() says why it failed.
  window();
  ~window();
  window(const window&) = delete;
  window& operator=(const window&) = delete;

  bool ok() const { return ok_; }
  SDL_Window* handle() const { return window_; }
  const std::string& error() const { return error_; }

  // Shows a composed picture: 320 x 200 pixels of 0xRRGGBB (the machine's
  // picture with whatever the host draws over it). False when it is the
  // picture already shown (nothing is drawn).
  bool present(const uint32_t* rgb);
  // Shows the last picture again (after a resize or an expose).
  void refresh();
  void toggle_fullscreen();
  // A 320x200 layer of 0xAARRGGBB drawn over the picture, scaled by the
  // largest whole factor that fits the window (sharp at any size); nullptr
  // removes it. Shown at once.
  void set_overlay(const uint32_t* argb);

 private:
  bool open_renderer();
  void draw_surface();
  bool draw_rows(int from, int to, bool show);
  void draw_renderer();
  void draw_overlay(int w, int h);  // with the renderer
  void blend_overlay(SDL_Surface* out);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // only with QZX_RENDER=renderer
  SDL_Texture* texture_ = nullptr;
  SDL_Surface* picture_ = nullptr;  // wraps pixels_
  std::vector<uint32_t> pixels_;    // the picture on screen
  std::vector<int> xmap_;           // source column of each shown column
  int shown_w_ = 0, shown_h_ = 0;   // the surface size the last full redraw had
  bool ok_ = false;
  SDL_Texture* overlay_ = nullptr;        // the layer, with the renderer
  std::vector<uint32_t> overlay_pixels_;  // the layer, on the surface
  bool overlay_shown_ = false;
  std::string error_;
};

}  // namespace sdl_front

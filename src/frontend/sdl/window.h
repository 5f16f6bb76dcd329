// The editor's window: the 320x200 picture in the 4:3 shape of a VGA monitor
// (pixels 1.2 times as tall as wide), sharp, letterboxed in a window that
// can be resized and made full-screen.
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

  bool ok() const { return renderer_ != nullptr && texture_ != nullptr; }
  const std::string& error() const { return error_; }

  // Shows the picture: 320 x 200 pixels of 0xRRGGBB.
  void present(const uint32_t* rgb);
  // Shows the last picture again (after a resize or an expose).
  void refresh();
  void toggle_fullscreen();
  // A 320x200 layer of 0xAARRGGBB drawn over the picture, scaled by the
  // largest whole factor that fits the window (sharp at any size); nullptr
  // removes it. Shown at once.
  void set_overlay(const uint32_t* argb);

 private:
  void draw_overlay(int w, int h);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* overlay_ = nullptr;
  bool overlay_shown_ = false;
  std::string error_;
};

}  // namespace sdl_front

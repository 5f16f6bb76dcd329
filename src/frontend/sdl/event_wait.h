// Sleeping until the window has events. SDL's own wait reads the display
// connection a dozen times on every call, which an editor that wakes 25
// times a second for its own timed work pays for all the time. Under X11
// this sleeps in one poll() on the connection instead, after checking what
// SDL and Xlib already hold; elsewhere it is SDL's wait.
#pragma once

#include <SDL.h>

namespace sdl_front {

class event_wait {
 public:
  explicit event_wait(SDL_Window* window);
  event_wait(const event_wait&) = delete;
  event_wait& operator=(const event_wait&) = delete;

  // Sleeps until events may have come or timeout_ms passed (-1: no limit).
  // True when there may be events (or a signal ended the sleep): the caller
  // then reads them with SDL_PollEvent.
  bool wait(int timeout_ms);

 private:
  void* x_display_ = nullptr;  // the window's X connection, when on X11
};

}  // namespace sdl_front

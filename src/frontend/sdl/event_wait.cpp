#include "frontend/sdl/event_wait.h"

#include "frontend/sdl/x_errors.h"

#ifdef QZX_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#endif

namespace sdl_front {

event_wait::event_wait([[maybe_unused]] SDL_Window* window) {
#ifdef QZX_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    x_display_ = info.info.x11.display;
  // The connection breaking (the server gone) then ends the run like a signal.
  if (x_display_) survive_lost_display(x_display_);
#endif
}

bool event_wait::wait(int timeout_ms) {
#ifdef QZX_HAVE_X11
  if (x_display_) {
    auto* display = static_cast<Display*>(x_display_);
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    XFlush(display);
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    return poll(&fd, 1, timeout_ms) != 0;  // readable, or a signal came
  }
#endif
  return SDL_WaitEventTimeout(nullptr, timeout_ms) != 0;
}

}  // namespace sdl_front

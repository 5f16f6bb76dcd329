#include "frontend/sdl/x_errors.h"

#ifdef QZX_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace sdl_front {

#ifdef QZX_HAVE_X11
namespace {

XErrorHandler previous_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return previous_handler ? previous_handler(display, error) : 0;
}

}  // namespace

void ignore_sends_to_closed_windows() {
  XErrorHandler before = XSetErrorHandler(on_x_error);
  if (before != on_x_error) previous_handler = before;
}
#else
void ignore_sends_to_closed_windows() {}
#endif

}  // namespace sdl_front

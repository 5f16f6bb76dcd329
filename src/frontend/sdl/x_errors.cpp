#include "frontend/sdl/x_errors.h"

#include "frontend/sdl/ending.h"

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

// Xlib calls the first on any connection's I/O error, then the connection's
// exit handler; returning from both leaves the connection closed.
int on_io_error(Display*) {
  note_display_gone();
  return 0;
}

void on_io_error_exit(Display*, void*) { note_display_gone(); }

}  // namespace

void ignore_sends_to_closed_windows() {
  XErrorHandler before = XSetErrorHandler(on_x_error);
  if (before != on_x_error) previous_handler = before;
}

void survive_lost_display(void* x_display) {
  XSetIOErrorHandler(on_io_error);
  XSetIOErrorExitHandler(static_cast<Display*>(x_display), on_io_error_exit, nullptr);
}
#else
void ignore_sends_to_closed_windows() {}
void survive_lost_display(void*) {}
#endif

}  // namespace sdl_front

// The window's X error handler drops a BadWindow for an event sent to a
// window that is gone (SDL's wake-up racing a close) and hands every other
// error to the handler that was there before. Run under a virtual X display.
#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "frontend/sdl/x_errors.h"

namespace {

int calls = 0;
int last_request = -1, last_error = -1;

int record(Display*, XErrorEvent* e) {
  calls++;
  last_request = e->request_code;
  last_error = e->error_code;
  return 0;
}

TEST(XErrors, ASendToAGoneWindowIsDroppedAndOtherErrorsPassOn) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr) << "no X display";
  XSetErrorHandler(record);
  sdl_front::ignore_sends_to_closed_windows();

  Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(d, gone);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = gone;
  event.xclient.format = 32;
  XSendEvent(d, gone, False, NoEventMask, &event);
  XSync(d, False);
  EXPECT_EQ(calls, 0);

  XMapWindow(d, gone);
  XSync(d, False);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(last_request, X_MapWindow);
  EXPECT_EQ(last_error, BadWindow);
  XCloseDisplay(d);
}

}  // namespace

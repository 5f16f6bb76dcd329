// The window's X error handler drops a BadWindow for an event sent to a
// window that is gone (SDL's wake-up racing a close) and hands every other
// error to the handler that was there before; a broken connection is noted
// as the display gone instead of ending the process. Run under a virtual X
// display.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

// After GoogleTest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "frontend/sdl/ending.h"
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

TEST(XErrors, ABrokenConnectionEndsLikeAHangupInsteadOfExiting) {
  // The server resets when its last client leaves (the test before): retry.
  Display* d = nullptr;
  for (int tries = 0; !d && tries < 100; tries++) {
    d = XOpenDisplay(nullptr);
    if (!d) usleep(20000);
  }
  ASSERT_NE(d, nullptr) << "no X display";
  sdl_front::survive_lost_display(d);
  EXPECT_FALSE(sdl_front::display_gone());
  shutdown(ConnectionNumber(d), SHUT_RDWR);  // as when the server goes away
  XNoOp(d);
  XSync(d, False);  // Xlib's default would end the process here
  XPending(d);      // later calls on the dead connection return
  EXPECT_TRUE(sdl_front::display_gone());
  sdl_front::forced_end end = sdl_front::pending_forced_end();
  EXPECT_EQ(end.cause, sdl_front::end_cause::display_gone);
  EXPECT_EQ(end.status, 129);
  XCloseDisplay(d);  // returns too, and frees the connection
}

}  // namespace

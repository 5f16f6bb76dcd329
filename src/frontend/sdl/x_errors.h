// The X errors the window meets and how the program takes them.
#pragma once

namespace sdl_front {

// Under X11, SDL wakes its own event wait by sending an event to the window
// over a second connection. When the wait ends because the window is being
// closed, the window can be gone before the server reaches that event: the
// server reports a BadWindow for it, which Xlib's default handler turns into
// exit status 1 of a run that ended well. This installs a handler that drops
// BadWindow for a sent event (nothing was lost: the window is gone) and hands
// every other error on to the handler before it. Called before SDL starts
// its video: SDL keeps the handler it finds and puts it back before it closes
// its connections, which is when such an error is read.
void ignore_sends_to_closed_windows();

// When the window's X connection breaks (the server crashed or the session
// ended), Xlib would end the process there and then, mid-save perhaps. This
// makes it note the display as gone (note_display_gone) and return instead:
// the connection is then dead to every later call, and the run ends through
// the window's ending of a signal. `x_display` is the connection (a
// Display*); nothing without X11.
void survive_lost_display(void* x_display);

}  // namespace sdl_front

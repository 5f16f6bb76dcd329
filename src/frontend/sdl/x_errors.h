// The X errors a closing window may see and the program can ignore.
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

}  // namespace sdl_front

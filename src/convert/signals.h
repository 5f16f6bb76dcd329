// SIGINT, SIGTERM and SIGHUP ask qzx-convert to stop: conversions in progress
// end without leaving a temporary file (a second signal ends it at once).
#pragma once

namespace convert {

void stop_on_signals();
bool stopping();
// Ends the program by the signal that asked it to stop, if one did.
void end_if_stopped();

}  // namespace convert

// What the front end asks of its page (library.js). The page draws the
// canvas, plays the speaker and keeps the files; these calls are its side.
#pragma once

#include <cstdint>

extern "C" {
// Puts the 320x200 picture (0xRRGGBB) on the canvas at the next browser
// frame; a later call before that frame replaces the picture.
void qzx_page_present(const uint32_t* rgb);
// A picture is waiting for its browser frame; that frame then wakes
// qzx_page_wait, so that the newer picture follows at once.
int qzx_page_frame_pending();
// The speaker changed, `ahead_ms` before the wall clock reaches that moment.
void qzx_page_speaker(int on, double hz, double ahead_ms);
// The editor started, or ended with `status` and what it wrote to its
// standard output.
void qzx_page_started();
void qzx_page_ended(int status, const char* text, int length);
// Lets the browser run for up to `ms` milliseconds; a key or a blur wakes it
// earlier (qzx_page_wake).
void qzx_page_wait(int ms);
void qzx_page_wake();
// The program changed a file (`what`: pc::disk_change; host paths): returns
// once the page has stored the change in the browser, 0 when it was refused.
int qzx_page_store(int what, const char* path, const char* to);
// The browser's storage estimate in bytes; 0 when there is none.
int qzx_page_space(double* free_bytes, double* total_bytes);
// The sheet the page asked to share (qzx_share_request), as a .qzx file.
void qzx_page_shared(const uint8_t* bytes, int n);
// The tab records its sessions (?record in the address).
int qzx_page_recording();
// A line for the page's note.
void qzx_page_note(const char* text);
// Returns when the page asks for the editor to start again.
void qzx_page_wait_restart();
}

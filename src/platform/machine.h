// The host side of the PC: power-on, the clock, scheduled events, the host's
// keyboard, the picture and the speaker as the front ends and tests see them.
// The editor never includes this header but for shell/session.*, which is
// the editor's lifecycle as the front ends and tests see it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/pc.h"

namespace pc {

// Thrown by the DOS exit service (and by a front end that ends a run) to
// unwind the program back to its front end.
struct program_exit {
  int status;
};

enum class pacing { virtual_time, real_time };

struct machine_config {
  uint32_t memory_kb = 400;  // conventional memory free for DOS memory blocks
  pacing mode = pacing::virtual_time;
  bool typematic = true;  // the controller repeats the held key by itself
  uint32_t typematic_delay_ms = 500;
  uint32_t typematic_rate_ms = 100;
  // The host is told which polled words the program reads while they are
  // set, and which keys it takes from the BIOS buffer (host_hooks::seen_*),
  // so that a window can hold a key down until the program has seen it.
  // Costs no virtual time; off for scripted runs.
  bool watch_key_reads = false;
};

// A change the program made to the host's disk through DOS (host_hooks::disk_changed).
enum class disk_change { written, renamed, removed };

// What the machine asks of its front end. Every hook has a harmless default.
struct host_hooks {
  virtual ~host_hooks() = default;
  // Real-time mode: called about every pace_interval of virtual time; the
  // front end sleeps while virtual time is ahead of the wall clock, handles
  // its window's events and presents frames.
  virtual void pace(ns_t now);
  // Real-time mode: the program has nothing to do until virtual time
  // `until` (all ones: until a host event). The host handles its pending
  // events, or sleeps until then or until an event comes, and returns the
  // virtual time that may pass (from `now` to `until`). The default lets
  // all of it pass at once.
  virtual ns_t halt(ns_t now, ns_t until);
  // The speaker's square wave changed: on/off and frequency in Hz.
  virtual void speaker(bool on, double hz);
  // Bytes the program writes to standard output.
  virtual void std_out(const char* data, size_t n);
  // With watch_key_reads: the program read `word` while it was set; it took
  // (or looked at) the key with this scan code in the BIOS buffer.
  virtual void seen_word(const polled_word*) {}
  // The program (not an interrupt handler) set `word` to 0.
  virtual void cleared_word(const polled_word*) {}
  virtual void seen_bios_key(uint8_t) {}
  // The program closed a file it wrote to (`path`), renamed one (`path` to
  // `to`) or deleted one, host paths. A host that keeps the files somewhere
  // else as well (a browser's storage) stores the change before the DOS call
  // returns; false: it could not, and the call fails as on a full disk (the
  // change stays on the host's disk).
  virtual bool disk_changed(disk_change, const char* /*path*/, const char* /*to*/) { return true; }
  // The keyboard controller takes a key event (every key_event), for a
  // recording of the run.
  virtual void key_taken(uint8_t /*scancode*/, bool /*extended*/, bool /*down*/) {}
  // The free and the total bytes of the disk of the current directory, for
  // the DOS free-space service (a browser reports its storage estimate). The
  // default asks the host's file system; false: the disk cannot be read.
  virtual bool disk_space(uint64_t* free_bytes, uint64_t* total_bytes);
};

inline constexpr ns_t pace_interval = 4'000'000;  // 4 ms

// Power on: fresh clock, memory, devices, BIOS and DOS.
void machine_reset(const machine_config& cfg = {});
const machine_config& config();
void set_host(host_hooks* h);  // nullptr restores the defaults
host_hooks& host();

ns_t now();
// Virtual time the program has spent waiting (polls, busy-waits, halts).
ns_t waited();
// How many times the program has read the keyboard (a key flag or a keyboard
// BIOS service) so far.
uint64_t key_polls();
// Run `fn` on the program's thread at the first platform operation at or
// after virtual time `at`.
void schedule(ns_t at, std::function<void()> fn);
// Let idle time pass from the host side (tests): the clock advances to `t`
// and everything due on the way is delivered.
void run_until(ns_t t);

// Interrupt controller: raise IRQ `n` (0 timer, 1 keyboard). It is delivered
// through vector 8 + n when interrupts are enabled and no handler is running.
void raise_irq(int n);
isr_t get_vector(uint8_t n);
void set_vector(uint8_t n, isr_t h);

// The host's keyboard: a key goes down or up; the controller sends its set-1
// bytes (with the E0 prefix for extended keys) one interrupt each.
void key_event(uint8_t scancode, bool extended, bool down);
// The same from a host that runs beside the program (the window): the
// controller takes the event at the first platform operation after now, so
// the operation under way ends as it would have without it, and a scripted
// run can give the event at exactly the virtual time it was taken.
void key_event_soon(uint8_t scancode, bool extended, bool down);
// Every byte of the key events so far has been read from port 60h.
bool keyboard_idle();
// Scan-code names used by scripts and front ends: "Esc", "GreyUp", "0x48"...
// (the key table of platform/keys.h).
// Returns false for an unknown name.
bool key_by_name(const std::string& name, uint8_t* scancode, bool* extended);
// The name key_by_name reads back as this key ("Grey0x35" for an E0 key
// without a name of its own).
std::string key_name(uint8_t scancode, bool extended);

// The shown picture: 320x200 through the DAC, 0xRRGGBB per pixel, from the
// CRTC start address (black in text mode).
void scan_out(uint32_t* rgb);
// The same through the given DAC (256 entries of r, g, b) in place of the
// machine's own: a host showing the palette otherwise than the program set it.
void scan_out(uint32_t* rgb, const uint8_t* dac768);
// The monitor's 8-bit level of a 6-bit DAC value, round(v * 255 / 63): the
// rule of scan_out, for a host that shows a copy of the picture.
uint32_t eight_bit(uint8_t six);
bool picture_changed();  // since the last scan_out
// Inspection without cost, for tests and dumps.
uint8_t page_pixel(int page, int x, int y);
uint8_t dac_entry(int index, int channel);  // 6-bit value
uint8_t plane_byte(int plane, uint16_t offset);
// The display memory as a whole (64 K addresses, the four plane bytes of
// each) and the DAC (256 entries of r, g, b), read and put back without cost.
inline constexpr uint32_t display_addresses = 0x10000;
void read_display(uint8_t (*out)[4]);
void write_display(const uint8_t (*in)[4]);
void read_dac(uint8_t* out768);
void write_dac(const uint8_t* in768);
// Work on the program's thread that must leave no trace in the run (a copy
// of the editor's state, with the overlays it takes off and puts back):
// virtual time, the waiting count and the change epoch come back to what
// they were, nothing falls due meanwhile, and the VGA's registers and
// latches are restored. Not nested.
void begin_traceless();
void end_traceless();

struct speaker_state {
  bool on;
  double hz;
};
speaker_state speaker();

// Conventional memory as a whole (1 MiB), for the BIOS and DOS stand-ins.
uint8_t* conventional_memory();

}  // namespace pc

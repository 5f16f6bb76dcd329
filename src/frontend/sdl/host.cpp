#include "frontend/sdl/host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "frontend/sdl/ending.h"

namespace sdl_front {

namespace {

constexpr pc::ns_t ms = 1'000'000;
// Waiting keeps the wall clock's pace unless work in between put virtual time
// further ahead than this (then the work is let off: a wait after a key must
// not make up for it) or the host fell behind by more (then it does not try
// to catch up).
constexpr pc::ns_t slack_ahead = 2 * ms;
constexpr pc::ns_t slack_behind = 50 * ms;
// During long work events are read this often; otherwise keys go in when the
// editor next waits for them, as a key pressed while a DOS program is busy
// does (a key pressed as the window appears is then not flushed by the
// start-up).
constexpr pc::ns_t pump_interval = 50 * ms;
// A sleep that ended with no event counts as reading them; SDL's own timed
// work (a focus change it holds back a moment) still gets a pump this often.
constexpr pc::ns_t sdl_pump_interval = 250 * ms;
// The longest sleep: the run's end on a signal (noted by its handler) is
// looked for at least this often; while the key latch holds keys back, more
// often, so it lets them go in time.
constexpr pc::ns_t longest_sleep = 500 * ms;
constexpr pc::ns_t latch_look = 10 * ms;
// A press the editor has not read lets the waits after it run out at once
// for at most this long (the next pass reads it long before).
constexpr pc::ns_t rush_limit = 100 * ms;
// Virtual time runs at most this far ahead of the wall clock while nothing
// shows (the blink of the sheet editor's stamp is 550 ms), and only once no
// key has come for this long.
constexpr pc::ns_t longest_lead = 1000 * ms;
constexpr pc::ns_t keys_quiet = 1000 * ms;
// A keyboard's repeat comes at least this long after the press before it.
constexpr pc::ns_t burst_gap = 10 * ms;
constexpr pc::ns_t never = ~pc::ns_t(0);

}  // namespace

window_host::window_host(window& win, speaker_sound& sound)
    : win_(win),
      events_(win.handle()),
      sound_(sound),
      counter_base_(SDL_GetPerformanceCounter()),
      controls_(win),
      frame_(320 * 200) {
  last_pump_ = wall_ns();
  controls_.set_cycling(&cycling_);
  // For measurements and tests: QZX_FRAME_LOG names a file that gets one
  // line per presented frame: the wall clock in ns since the epoch, a hash of
  // the picture and the virtual time it was shown at (ns).
  if (const char* path = std::getenv("QZX_FRAME_LOG")) frame_log_ = std::fopen(path, "w");
}

window_host::~window_host() {
  if (frame_log_) std::fclose(frame_log_);
}

void window_host::set_keeper(recovery_keeper* k) {
  keeper_ = k;
  controls_.set_before_end([k](int status) { return k->ready_to_end(status); });
  k->set_notify([this](const std::string& line) { controls_.notify({line}); });
}

void window_host::key_taken(uint8_t code, bool extended, bool down) {
  if (keeper_) keeper_->key_taken(code, extended, down);
}

void window_host::log_frame() {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (uint32_t p : frame_) hash = (hash ^ p) * 1099511628211ull;
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  std::fprintf(frame_log_, "%lld %016llx %llu\n", ns, static_cast<unsigned long long>(hash),
               static_cast<unsigned long long>(now_));
  std::fflush(frame_log_);
}

pc::ns_t window_host::wall_ns() const {
  Uint64 ticks = SDL_GetPerformanceCounter() - counter_base_;
  Uint64 freq = SDL_GetPerformanceFrequency();
  return pc::ns_t(ticks / freq) * 1'000'000'000 + pc::ns_t(ticks % freq) * 1'000'000'000 / freq;
}

// Keeps the mapping of virtual to wall time while it is within the slack,
// else starts it afresh at this moment.
void window_host::sync(pc::ns_t now) {
  int64_t wall = int64_t(wall_ns()), shown = wall_of(now);
  if (shown > wall + int64_t(slack_ahead) || shown + int64_t(slack_behind) < wall) {
    virt_anchor_ = now;
    wall_anchor_ = pc::ns_t(wall);
  }
}

// Handles the window's pending events; true if there were any.
bool window_host::pump() {
  if (display_gone()) return false;
  SDL_Event e;
  bool any = false;
  while (SDL_PollEvent(&e)) {
    handle(e);
    any = true;
  }
  last_pump_ = last_sdl_pump_ = wall_ns();
  return any;
}

// Sleeps until the wall clock reaches the deadline (never: no deadline) or
// an event comes; true when an event came.
// While colour cycling is on, the sleep is cut at each step of its ranges
// to show the next one; the machine sleeps on.
bool window_host::sleep_until(int64_t deadline) {
  for (;;) {
    int timeout = -1;
    int64_t now = int64_t(wall_ns());
    if (deadline != int64_t(never)) {
      // Less than two milliseconds (the keyboard's gaps between the bytes of
      // one key) is not worth a sleep: the next wait makes up for it.
      int64_t left = deadline - now;
      if (left < 2 * int64_t(ms)) return false;
      timeout = int((left + int64_t(ms) - 1) / int64_t(ms));
    }
    int64_t step = cycling_.next_step(now);
    bool cut = step != palette_cycling::never &&
               (timeout < 0 || step - now < int64_t(timeout) * int64_t(ms));
    if (cut) timeout = int((step - now + int64_t(ms) - 1) / int64_t(ms));
    if (events_.wait(timeout)) return true;
    last_pump_ = wall_ns();
    if (!cut) {
      if (timeout < 0) return true;
      continue;
    }
    // A picture drawn ahead of its time waits for it (show_when_due).
    if (!(lead_kept_ && pc::picture_changed())) present_if_changed();
  }
}

pc::ns_t window_host::virtual_at(int64_t wall, pc::ns_t now) const {
  int64_t ahead = wall - wall_of(now);
  return ahead > 0 ? now + pc::ns_t(ahead) : now;
}

// A press went in that the editor has not seen yet: the wait it meets (the
// rest of a pass delay) would only stand between the key and its picture.
// Virtual time runs on as it would have (a replay sees the same run); the
// wall clock is let off. Tones keep their length.
bool window_host::rushing(pc::ns_t now) {
  if (controls_.latch().take_fresh_press()) {
    rush_ = true;
    rush_until_ = now + rush_limit;
  }
  if (rush_ && (!controls_.latch().press_unseen() || now >= rush_until_)) rush_ = false;
  if (rush_) lead_kept_ = false;
  return rush_ && !speaker_on_;
}

// Nothing is due to be seen or heard, and no key is held or has come for a
// while (keys keep the picture in step with the wall clock, so that a key
// never meets a change drawn ahead of its time).
bool window_host::may_run_ahead(pc::ns_t wall) {
  // Colour cycling shows a picture at every step: nothing to run ahead of.
  return !speaker_on_ && !cycling_.on() && !held_.any() && !controls_.latch().holding() &&
         wall >= last_key_wall_ + keys_quiet && !pc::picture_changed();
}

// With virtual time ahead, a changed picture waits for its moment on the
// wall clock; false when an event came first (the picture is not shown).
bool window_host::show_when_due(pc::ns_t now) {
  if (lead_kept_ && pc::picture_changed()) {
    if (sleep_until(wall_of(now))) {
      events_came_ = true;
      return false;
    }
    if (keeper_) keeper_->quiet();
    lead_kept_ = false;
  }
  present_if_changed();
  return true;
}

// A key gives up virtual time's lead: what it changes shows at once.
void window_host::give_up_lead() {
  lead_kept_ = false;
  int64_t wall = int64_t(wall_ns());
  if (wall_of(now_) > wall) {
    virt_anchor_ = now_;
    wall_anchor_ = pc::ns_t(wall);
  }
}

// The editor waits: show what it drew, then sleep until `until` comes on
// the wall clock or a host event does, and let that much virtual time pass.
pc::ns_t window_host::halt(pc::ns_t now, pc::ns_t until) {
  now_ = now;
  // With the display gone there is nothing to show or wait for: the run
  // goes on in virtual time to its end (a save in progress first).
  if (display_gone()) {
    controls_.pace(now);
    return until == never ? now + longest_sleep : until;
  }
  if (now < ahead_until_) {
    controls_.pace(now);
    return until < ahead_until_ ? until : ahead_until_;
  }
  // The editor waits: the key held back behind the one it last acted on
  // goes in now.
  bool sent = controls_.latch().machine_waits(now);
  if (rushing(now) && until != never) return until;
  if (sent) return now;
  // Events are read when a sleep ended for one, or now and then (those that
  // came during work wake the next sleep at once).
  pc::ns_t wall = wall_ns();
  bool read = events_came_ || wall >= last_pump_ + pump_interval ||
              wall >= last_sdl_pump_ + sdl_pump_interval;
  events_came_ = false;
  if (read && pump()) {  // the keys go in at this moment; the machine runs on at once
    present_if_changed();
    return now;
  }
  if (!show_when_due(now)) return now;
  if (keeper_) keeper_->idle();
  sound_.rest();
  controls_.pace(now);  // may end the run
  if (!lead_kept_) sync(now);
  wall = wall_ns();
  // Nothing to show: the time up to the next change runs now, and the
  // window sleeps once until that change is due instead of at every wait.
  if (may_run_ahead(wall)) {
    int64_t lead = wall_of(now) - int64_t(wall), half = int64_t(longest_lead / 2);
    lead_kept_ = true;
    if (lead < half) {
      pc::ns_t limit = now + pc::ns_t(int64_t(longest_lead) - lead);
      return until == never ? limit : std::min(until, limit);
    }
    // Far enough ahead: sleep until half of the lead is used up (a little
    // more, so that the next halt runs ahead again).
    if (sleep_until(wall_of(now) - half + int64_t(5 * ms))) {
      events_came_ = true;
    } else if (keeper_) {
      keeper_->quiet();
    }
    return now;
  }
  int64_t deadline = until == never ? int64_t(never) : wall_of(until);
  // A key the latch holds back is let go after a while: look again soon.
  pc::ns_t longest = controls_.latch().holding() ? latch_look : longest_sleep;
  int64_t latest = int64_t(wall + longest);
  if (until == never || deadline > latest) {
    deadline = latest;
    until = virtual_at(latest, now);
  }
  if (!sleep_until(deadline)) {
    if (keeper_) keeper_->quiet();
    return until;
  }
  events_came_ = true;
  return std::min(until, virtual_at(int64_t(wall_ns()), now));
}

// Called every few milliseconds of virtual time. Work runs on at host speed,
// reading the window's events only when it goes on for long; a stretch spent
// mostly polling (a busy-wait the machine cannot see through, such as the
// retrace) keeps the wall clock's pace like any other wait. Neither takes
// keys in: the program gets them when it next waits for them.
void window_host::pace(pc::ns_t now) {
  now_ = now;
  pc::ns_t waited = pc::waited() - paced_waited_, ran = now - paced_virtual_;
  paced_waited_ = pc::waited();
  paced_virtual_ = now;
  if (!lead_kept_) sync(now);
  if (display_gone() || now < ahead_until_) {
    // Work only, until the run can end or the replay is done.
  } else if (2 * waited >= ran) {
    if (show_when_due(now)) sleep_until(wall_of(now) - int64_t(lead_kept_ ? longest_lead : 0));
  } else if (wall_ns() >= last_pump_ + pump_interval) {
    pump();
  }
  controls_.pace(now);
}

// A tone sounds when the wall clock reaches its virtual time.
void window_host::speaker(bool on, double hz) {
  if (lead_kept_) {
    sleep_until(wall_of(now_ = pc::now()));
    give_up_lead();
  }
  speaker_on_ = on;
  sound_.set(on, hz);
}

// Presents the picture when it differs from the one on screen.
void window_host::present_if_changed() {
  if (display_gone() || !cycling_.scan(frame_.data(), int64_t(wall_ns()))) return;
  if (win_.present(frame_.data()) && frame_log_) log_frame();
}

void window_host::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:  // the last window closed (signals are caught on their own)
      controls_.close_requested();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e.key, e.type == SDL_KEYDOWN);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) controls_.close_requested();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_all();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        win_.refresh();
      break;
  }
}

// SDL's scancodes are the USB HID keyboard usages the key table is keyed by.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_1 == 30 && SDL_SCANCODE_F1 == 58 &&
              SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_KP_7 == 95 && SDL_SCANCODE_RALT == 230);

void window_host::key(const SDL_KeyboardEvent& k, bool down) {
  if (k.keysym.scancode == SDL_SCANCODE_F11) {
    if (down && !k.repeat) win_.toggle_fullscreen();
    return;
  }
  pc::pc_key pk = pc::key_of_usage(k.keysym.scancode);
  if (pk.code == 0) return;
  bool repeat = down && k.repeat != 0;
  pc::ns_t wall = wall_ns();
  bool same = pk.code == last_press_.code && pk.extended == last_press_.extended;
  if (repeat && (!same || wall < last_press_wall_ + burst_gap)) {
    // Only the key pressed last repeats, and not this soon. Under X11, SDL
    // takes a release followed within 2 ms by a press of the same key
    // anywhere in its queue for the keyboard's repeat and drops the release,
    // even with other keys between (keys sent back to back): put the release
    // back in its place.
    controls_.lost_release(pk);
    repeat = false;
  }
  if (down) {
    last_press_ = pk;
    last_press_wall_ = wall;
  }
  if (!held_.change(pk.code, pk.extended, down)) return;
  last_key_wall_ = wall;
  give_up_lead();
  if (keeper_) keeper_->key_seen();
  controls_.key(pk, down, repeat, now_);  // a host repeat is a repeated make code
}

// Keys held when the window loses focus would never see their release.
void window_host::release_all() {
  controls_.focus_lost();
  held_.release_all([this](uint8_t code, bool ext) {
    controls_.key({code, ext}, false, false, now_);
  });
}

}  // namespace sdl_front

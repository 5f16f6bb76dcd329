/*
 * Routes each key to the overlay on screen or to the key latch, and ends the run by throwing
 * pc::program_exit from pace(). A close request or the answer to the quit question only sets
 * end_status_, and pace() acts on it later. Overlays change through show(), which also brings up
 * waiting lines, and redraw() hands the result to the window.
 */
#include "frontend/sdl/controls.h"

#include <SDL.h>

#include "frontend/sdl/close.h"
#include "frontend/sdl/cycling_overlay.h"
#include "frontend/sdl/ending.h"
#include "frontend/sdl/help.h"
#include "frontend/sdl/recover.h"
#include "platform/dos_host.h"
#include "shell/session.h"

namespace sdl_front {

void window_controls::key(pc::pc_key k, bool down, bool repeat, pc::ns_t now) {
  if (notice_ && down) {
    notice_.reset();
    redraw();
  }
  // The flag set at a press outlives the overlay, so the release of the key that closed it is
  // dropped too and the editor gets no release without a press.
  bool& swallowed = swallowed_[k.extended][k.code];
  if (!down) {
    if (swallowed)
      swallowed = false;
    else
      latch_.event(k.code, k.extended, false, false, now);
    return;
  }
  bool f12 = k == pc::key("F12");
  bool f9 = cycling_ && k == pc::key("F9");
  if (f12 || f9 || shown_) swallowed = true;  // F12 and F9 are never the editor's
  if (shown_) {
    // A held key's repeats stop here: one press of Right turns one help page.
    if (repeat || shown_->key(k)) {
      redraw();
      return;
    }
    // The answer is read before show(), which destroys the overlay.
    auto* question = dynamic_cast<quit_question*>(shown_.get());
    if (question && question->result() == quit_question::quit) end_status_ = 0;
    show(nullptr);
    return;
  }
  if (f12) {
    // F12 still held after closing the help does not open it again.
    if (!repeat) show(std::make_unique<help_pages>());
    return;
  }
  if (f9) {
    if (!repeat) show(std::make_unique<cycling_overlay>(*cycling_));
    return;
  }
  latch_.event(k.code, k.extended, true, repeat, now);
}

void window_controls::lost_release(pc::pc_key k) {
  bool& swallowed = swallowed_[k.extended][k.code];
  if (swallowed)
    swallowed = false;  // its press went to an overlay
  else
    latch_.lost_release(k.code, k.extended);
}

void window_controls::close_requested() {
  // A second request changes nothing. Help or the cycling overlay, if open, gives way to the
  // question.
  if (end_status_ >= 0 || dynamic_cast<quit_question*>(shown_.get())) return;
  if (!session_unsaved()) {
    end_status_ = 0;
    return;
  }
  show(std::make_unique<quit_question>());
}

void window_controls::show_notice(std::unique_ptr<overlay> o, uint32_t ms) {
  notice_ = std::move(o);
  notice_until_ = SDL_GetTicks() + ms;
  redraw();
}

void window_controls::pace(pc::ns_t now) {
  latch_.tick(now);
  if (notice_ && SDL_TICKS_PASSED(SDL_GetTicks(), notice_until_)) {
    notice_.reset();
    redraw();
  }
  // A status already set wins over a signal; with no forced end pending it stays -1.
  if (end_status_ < 0) end_status_ = pending_forced_end().status;
  // Every ending, asked for or forced, unwinds here and only here, once no
  // file is half-written: the place to keep unsaved work before a forced end.
  // A forced end with unsaved work first brings the recovery copy up to date.
  if (end_status_ >= 0 && !dos::file_write_in_progress() &&
      (!before_end_ || before_end_(end_status_)))
    throw pc::program_exit{end_status_};
}

void window_controls::notify(std::vector<std::string> lines) {
  waiting_notice_.insert(waiting_notice_.end(), lines.begin(), lines.end());
  if (!shown_) show(nullptr);
}

void window_controls::show(std::unique_ptr<overlay> o) {
  shown_ = std::move(o);
  // Opening an overlay leaves the lines waiting; they come up when it closes.
  if (!shown_ && !waiting_notice_.empty()) {
    shown_ = std::make_unique<notice>(waiting_notice_);
    waiting_notice_.clear();
  }
  redraw();
}

void window_controls::redraw() {
  overlay* o = shown_ ? shown_.get() : notice_.get();
  if (!o) {
    win_.set_overlay(nullptr);
    return;
  }
  o->draw(layer_);
  win_.set_overlay(layer_.pixels());
}

}  // namespace sdl_front

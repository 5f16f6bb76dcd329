#include "frontend/sdl/keeper.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/rest.h"
#include "frontend/recovery/copy_file.h"
#include "shell/session.h"

namespace sdl_front {

namespace {
constexpr auto last_copy_wait = std::chrono::milliseconds(600);
constexpr int status_signal_base = 128;
constexpr size_t most_pending_events = 1 << 20;
recovery_keeper* g_keeper = nullptr;  // the one whose copies are taken
}  // namespace

recovery_keeper::recovery_keeper(recovery::store& store)
    : store_(store),
      capture_(std::make_unique<session_state>()),
      kept_(std::make_unique<session_state>()),
      log_(std::getenv("QZX_RECOVERY_LOG") != nullptr) {
  if (!store_.usable()) return;
  writer_ = std::thread([this] { writer_loop(); });
  journal_ = std::make_unique<journal_file>();
  next_journal_ = std::make_unique<journal_file>();
  g_keeper = this;
  session_copy_made = [] { g_keeper->copy_made(); };
}

recovery_keeper::~recovery_keeper() {
  if (g_keeper == this) {
    g_keeper = nullptr;
    session_copy_made = nullptr;
  }
  if (!writer_.joinable()) return;
  {
    std::lock_guard<std::mutex> l(m_);
    stop_ = true;
  }
  cv_.notify_all();
  writer_.join();
}

void recovery_keeper::writer_loop() {
  std::unique_lock<std::mutex> l(m_);
  for (;;) {
    cv_.wait(l, [this] { return job_ || remove_ || stop_; });
    if (remove_) {
      remove_ = false;
      store_.remove();
      continue;
    }
    if (!job_) return;  // stop_ with nothing left to write
    job_ = false;
    busy_ = true;
    l.unlock();
    bool written = write_now(*kept_);
    l.lock();
    next_written_ = written;
    busy_ = false;
    cv_.notify_all();
  }
}

bool recovery_keeper::write_now(const session_state& s) {
  timespec t0{}, t1{};
  clock_gettime(CLOCK_MONOTONIC, &t0);
  recovery::copy_heading h;
  h.taken = int64_t(std::time(nullptr));
  h.pid = uint32_t(getpid());
  std::string error;
  bool ok = store_.write(recovery::encode(s, h), &error);
  clock_gettime(CLOCK_MONOTONIC, &t1);
  if (log_)
    std::fprintf(stderr, "qzx: recovery copy written in %.3f ms\n",
                 double(t1.tv_sec - t0.tv_sec) * 1e3 + double(t1.tv_nsec - t0.tv_nsec) / 1e6);
  if (!ok) {
    std::lock_guard<std::mutex> l(m_);
    error_ = error;
  }
  return ok;
}

// The editor took the requested copy: the key events from here on are not
// in it.
void recovery_keeper::copy_made() {
  since_capture_.clear();
  capture_counting_ = held_count_ == 0;
}

void recovery_keeper::key_taken(uint8_t code, bool extended, bool down) {
  if (!journal_) return;
  bool& held = held_[extended][code & 0x7F];
  if (held != down) held_count_ += down ? 1 : -1;
  held = down;
  pc::ns_t at = pc::now();
  std::string command = replay::key_command(code, extended, down);
  if (journal_->is_open()) journal_->line(at, command);
  if (next_journal_->is_open()) next_journal_->line(at, command);
  if (capture_counting_) {
    if (since_capture_.size() < most_pending_events)
      since_capture_.emplace_back(at, command);
    else
      capture_counting_ = false;  // far too many: this capture gets no journal
  }
}

// The journal of the captured copy, before the copy goes to the writer: the
// events since it was taken, then every one that comes.
void recovery_keeper::start_next_journal() {
  next_journal_->close();
  next_written_ = false;
  if (capture_counting_ && next_journal_->open(store_.next_journal_path(), state_digest(*capture_)))
    for (const auto& [at, command] : since_capture_) next_journal_->line(at, command);
  capture_counting_ = false;
  since_capture_.clear();
}

// The copy is in place: its journal becomes NAME.journal.
void recovery_keeper::promote_next_journal() {
  if (!next_journal_->is_open()) return;
  if (!next_written_) {  // the old copy stays, and so does its journal
    next_journal_->close();
    std::remove(store_.next_journal_path().c_str());
    return;
  }
  journal_->close();
  if (std::rename(store_.next_journal_path().c_str(), store_.journal_path().c_str()) != 0) {
    next_journal_->close();
    return;
  }
  next_journal_->moved_to(store_.journal_path());
  std::swap(journal_, next_journal_);
  next_written_ = false;
}

void recovery_keeper::drop_journals() {
  if (!journal_) return;
  journal_->close();
  next_journal_->close();
  capture_counting_ = false;
  since_capture_.clear();
}

void recovery_keeper::wait_idle() {
  std::unique_lock<std::mutex> l(m_);
  cv_.wait(l, [this] { return !job_ && !busy_ && !remove_; });
}

void recovery_keeper::take_captured() {
  if (requested_ && session_copy_taken()) {
    requested_ = false;
    captured_ = true;
  }
}

// Hands the captured copy to the writer when it differs from the one kept
// and the writer is free; else keeps it for the next idle moment.
void recovery_keeper::hand_over() {
  if (!captured_) return;
  std::lock_guard<std::mutex> l(m_);
  if (job_ || busy_ || remove_) return;
  captured_ = false;
  bool same = kept_valid_ && std::memcmp(capture_.get(), kept_.get(), sizeof(session_state)) == 0;
  // The sheet editor's copy comes back on the main screen; the running
  // journal of the main screen's copy brings back the sheet editor itself.
  bool covered = capture_->settings.taken_at != rest_main && journal_->is_open();
  // Taken while a key was held: its journal would miss the key's repeats;
  // the running journal goes on, and a copy is asked for again.
  bool unfit = !capture_counting_ && journal_->is_open();
  policy_.copy_came(same || covered);
  if (same || covered || unfit) {
    capture_counting_ = false;
    return;
  }
  start_next_journal();
  std::swap(capture_, kept_);
  kept_valid_ = true;
  job_ = true;
  cv_.notify_all();
}

void recovery_keeper::idle() {
  if (!store_.usable() || ending_) return;
  std::string problem;
  {
    std::lock_guard<std::mutex> l(m_);
    if (!error_.empty() && !warned_) {
      problem = "no recovery copy: " + error_;
      warned_ = true;
    }
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "qzx: %s\n", problem.c_str());
    if (notify_) notify_(problem);
  }
  {
    std::lock_guard<std::mutex> l(m_);
    if (!job_ && !busy_) promote_next_journal();
  }
  take_captured();
  if (session_unsaved()) seen_unsaved_ = true;
  if (!session_unsaved()) {
    // Saved: the copy is no longer needed. (Before a recovered state is put
    // back the editor is not unsaved yet: its copy stays.)
    if (kept_valid_ && seen_unsaved_) {
      std::lock_guard<std::mutex> l(m_);
      if (!job_ && !busy_) {
        kept_valid_ = false;
        drop_journals();
        remove_ = true;
        cv_.notify_all();
      }
    }
    keep_base();
    return;
  }
  if (base_ready_ && !kept_valid_) {
    // The first change since the start or a save: its copy at once.
    base_ready_ = false;
    captured_ = true;
  }
  hand_over();
  request(false);
}

void recovery_keeper::keep_base() {
  if (captured_) {
    if (policy_.asking()) policy_.copy_dropped();
    captured_ = false;
    base_ready_ = !kept_valid_ && capture_counting_ && capture_->settings.taken_at == rest_main;
    if (!base_ready_) capture_counting_ = false;
    return;
  }
  if (kept_valid_ || requested_ || base_ready_ || !base_wanted_) return;
  base_wanted_ = false;  // again after a key, if this one is not usable
  session_want_copy_soon(capture_.get());
  requested_ = true;
}

void recovery_keeper::quiet() {
  if (store_.usable() && !ending_ && session_unsaved()) request(true);
}

void recovery_keeper::request(bool quiet) {
  if (!policy_.should_ask(quiet)) return;
  session_want_copy_soon(capture_.get());
  requested_ = true;
}

bool recovery_keeper::ready_to_end(int status) {
  if (!store_.usable() || status <= status_signal_base || !session_unsaved()) return true;
  clock::time_point now = clock::now();
  if (!ending_) {
    // A fresh copy from the editor's next rest, unless it is in a dialog.
    ending_ = true;
    end_deadline_ = now + last_copy_wait;
    wait_idle();
    captured_ = false;
    session_want_copy_soon(capture_.get());
    requested_ = true;
    return false;
  }
  take_captured();
  if (!captured_ && now < end_deadline_) return false;
  wait_idle();
  {
    std::lock_guard<std::mutex> l(m_);
    promote_next_journal();
  }
  if (captured_ &&
      !(kept_valid_ && std::memcmp(capture_.get(), kept_.get(), sizeof(session_state)) == 0) &&
      !((capture_->settings.taken_at != rest_main || !capture_counting_) && journal_->is_open())) {
    start_next_journal();
    next_written_ = write_now(*capture_);
    promote_next_journal();
  }
  return true;
}

void recovery_keeper::adopt(const session_state& s) {
  if (!store_.usable()) return;
  wait_idle();
  *kept_ = s;
  kept_valid_ = true;
  if (write_now(*kept_)) journal_->open(store_.journal_path(), state_digest(s));
}

void recovery_keeper::clean_end() {
  if (!store_.usable()) return;
  wait_idle();
  drop_journals();
  store_.remove();
}

}  // namespace sdl_front

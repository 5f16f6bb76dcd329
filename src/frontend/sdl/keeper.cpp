#include "frontend/sdl/keeper.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "frontend/recovery/copy_file.h"
#include "shell/session.h"

namespace sdl_front {

namespace {
constexpr auto last_copy_wait = std::chrono::milliseconds(600);
constexpr int status_signal_base = 128;
}  // namespace

recovery_keeper::recovery_keeper(recovery::store& store)
    : store_(store),
      capture_(std::make_unique<session_state>()),
      kept_(std::make_unique<session_state>()),
      log_(std::getenv("QZX_RECOVERY_LOG") != nullptr) {
  if (store_.usable()) writer_ = std::thread([this] { writer_loop(); });
}

recovery_keeper::~recovery_keeper() {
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
    write_now(*kept_);
    l.lock();
    busy_ = false;
    cv_.notify_all();
  }
}

void recovery_keeper::write_now(const session_state& s) {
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
  policy_.copy_came(same);
  if (same) return;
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
  take_captured();
  if (session_unsaved()) seen_unsaved_ = true;
  if (!session_unsaved()) {
    // Saved: the copy is no longer needed. (Before a recovered state is put
    // back the editor is not unsaved yet: its copy stays.)
    if (captured_) policy_.copy_dropped();
    captured_ = false;
    if (kept_valid_ && seen_unsaved_) {
      std::lock_guard<std::mutex> l(m_);
      if (!job_ && !busy_) {
        kept_valid_ = false;
        remove_ = true;
        cv_.notify_all();
      }
    }
    return;
  }
  hand_over();
  request(false);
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
  if (captured_ &&
      !(kept_valid_ && std::memcmp(capture_.get(), kept_.get(), sizeof(session_state)) == 0))
    write_now(*capture_);
  return true;
}

void recovery_keeper::adopt(const session_state& s) {
  if (!store_.usable()) return;
  wait_idle();
  *kept_ = s;
  kept_valid_ = true;
  write_now(*kept_);
}

void recovery_keeper::clean_end() {
  if (!store_.usable()) return;
  wait_idle();
  store_.remove();
}

}  // namespace sdl_front

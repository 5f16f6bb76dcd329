/*
 * Keeps three facts between calls: whether keys came since the copies settled, whether a request
 * is open, and when the last one was made.
 */
#include "frontend/recovery/policy.h"

namespace recovery {

copy_policy::copy_policy(clock now) : now_(std::move(now)) {
  if (!now_) now_ = [] { return duration(std::chrono::steady_clock::now().time_since_epoch()); };
}

bool copy_policy::should_ask(bool quiet) {
  if (!changing_ || asking_) return false;
  duration now = now_();
  // The first request has no wait; after one at 10 s, a quiet call succeeds from 11 s, a busy one
  // from 13 s.
  if (last_request_ && now < *last_request_ + (quiet ? quiet_interval : busy_interval))
    return false;
  asking_ = true;
  last_request_ = now;
  return true;
}

void copy_policy::copy_came(bool same) {
  asking_ = false;
  if (same) changing_ = false;
}

}  // namespace recovery

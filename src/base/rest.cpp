/*
 * Hands state copies to the installed taker and marks which rest a running pause belongs to.
 */
#include "base/rest.h"

uint8_t copy_wanted = 0;
void (*copy_taker)(int16_t where, void (*clean)()) = nullptr;

void take_copy(int16_t where, void (*clean)()) {
  copy_wanted = 0;
  if (copy_taker) copy_taker(where, clean);
}

int16_t paused_at = -1;
void (*paused_clean)() = nullptr;

void rest_pause(int16_t where, void (*clean)(), void (*pause)()) {
  paused_at = where;
  paused_clean = clean;
  pause();
  // paused_clean keeps its old value, so it counts only while paused_at is not -1.
  paused_at = -1;
}

void rest_reset() {
  copy_wanted = 0;
  paused_at = -1;
}

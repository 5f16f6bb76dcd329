#include "base/rest.h"

uint8_t copy_wanted = 0;
void (*copy_taker)(int16_t where, void (*clean)()) = nullptr;

void take_copy(int16_t where, void (*clean)()) {
  copy_wanted = 0;
  if (copy_taker) copy_taker(where, clean);
}

void rest_reset() { copy_wanted = 0; }

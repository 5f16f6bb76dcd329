// The BIOS tick count's low byte in the BIOS data area.
#include "base/timer.h"

#include "platform/bios_data.h"
#include "platform/pc.h"

uint8_t tick_byte() { return pc::peekb(pc::bda::seg, pc::bda::tick_count); }
void set_tick_byte(uint8_t value) { pc::pokeb(pc::bda::seg, pc::bda::tick_count, value); }

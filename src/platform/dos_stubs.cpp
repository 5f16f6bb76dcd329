// Placeholders until the real routines land.
#include "platform/dos.h"
#include "platform/machine.h"
namespace dos {
// Gives the DOS services fixed answers without touching a disk, memory or keyboard. Functions with
// a result return its value-initialized form, so the int calls report 0 and the string calls an
// empty string. No pointer argument is written, so a caller that reads an out-parameter afterwards
// sees whatever it held before. The one call that changes control flow is exit, which throws.
bool get_break() { return {}; }
void set_break(bool) {}
int get_drive() { return {}; }
void set_drive(int) {}
int get_cwd(int, char*) { return {}; }
int chdir(const char*) { return {}; }
pc::isr_t get_vect(uint8_t) { return {}; }
void set_vect(uint8_t, pc::isr_t) {}
void flush_keyboard(uint8_t) {}
int alloc(uint16_t, uint16_t*) { return {}; }
int free(uint16_t) { return {}; }
uint16_t largest_free_block() { return {}; }
int create(const char*, uint8_t, int*) { return {}; }
int open(const char*, uint8_t, int*) { return {}; }
int read(int, void*, uint16_t, uint16_t*) { return {}; }
int write(int, const void*, uint16_t, uint16_t*) { return {}; }
int seek(int, int32_t, int, uint32_t*) { return {}; }
int close(int) { return {}; }
int unlink(const char*) { return {}; }
int rename(const char*, const char*) { return {}; }
int get_attributes(const char*, uint8_t*) { return {}; }
int find_first(const char*, uint8_t, find_t*) { return {}; }
int find_next(find_t*) { return {}; }
int disk_free(int, uint16_t*, uint16_t*, uint16_t*, uint16_t*) { return {}; }
void put_char(char) {}
void write_stdout(const char*, uint16_t) {}
// Leaves by exception, so destructors on the way up run and the status s travels inside
// program_exit to whoever catches it.
[[noreturn]] void exit(int s) { throw pc::program_exit{s}; }
void fault_write_after(long) {}
}  // namespace dos
#include "platform/dos_host.h"
namespace dos {
std::string dos_path_of(const std::string&) { return {}; }
std::string host_path_of(const char*) { return {}; }
}  // namespace dos
namespace pc {
void dos_reset(const machine_config&) {}
}  // namespace pc

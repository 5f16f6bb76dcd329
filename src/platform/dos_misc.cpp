// The small DOS services: Ctrl-Break flag, vectors, the type-ahead buffer,
// free space, standard output and exit; and the DOS part of power-on.
#include "platform/bios_data.h"
#include "platform/dos.h"
#include "platform/dos_disk.h"
#include "platform/machine.h"

namespace dos {

namespace {
bool g_break = false;  // BREAK=OFF, as DOS starts
}

void disk::reset_misc() { g_break = false; }

bool get_break() {
  disk::charge();
  return g_break;
}

void set_break(bool on) {
  disk::charge();
  g_break = on;
}

pc::isr_t get_vect(uint8_t n) {
  disk::charge();
  return pc::get_vector(n);
}

void set_vect(uint8_t n, pc::isr_t handler) {
  disk::charge();
  pc::set_vector(n, handler);
}

void flush_keyboard(uint8_t) {
  disk::charge();
  pc::poke(pc::bda::seg, pc::bda::kbd_head,
           pc::peek(pc::bda::seg, pc::bda::kbd_tail));  // head := tail: empty
}

int disk_free(int drive, uint16_t* sectors_per_cluster, uint16_t* free_clusters,
              uint16_t* bytes_per_sector, uint16_t* total_clusters) {
  disk::charge();
  uint64_t free_bytes = 0, total_bytes = 0;
  if ((drive != 0 && drive != 3) || !pc::host().disk_space(&free_bytes, &total_bytes))
    return err_invalid_drive;
  uint64_t free_sectors = free_bytes / 512;
  uint64_t total_sectors = total_bytes / 512;
  // The smallest power-of-two cluster that brings the counts within 16 bits.
  uint64_t spc = 1;
  while (spc < 0x8000 && total_sectors / spc > 0xFFFF) spc *= 2;
  auto clusters = [&](uint64_t sectors) {
    return uint16_t(sectors / spc > 0xFFFF ? 0xFFFF : sectors / spc);
  };
  *sectors_per_cluster = uint16_t(spc);
  *free_clusters = clusters(free_sectors);
  *total_clusters = clusters(total_sectors);
  *bytes_per_sector = 512;
  return ok;
}

void put_char(char c) {
  disk::charge();
  pc::host().std_out(&c, 1);
}

void write_stdout(const char* data, uint16_t n) {
  disk::charge(n);
  if (n) pc::host().std_out(data, n);
}

void exit(int status) {
  disk::charge();
  throw pc::program_exit{status};
}

}  // namespace dos

namespace pc {

void dos_reset(const machine_config& cfg) {
  dos::disk::reset_files();
  dos::disk::reset_find();
  dos::disk::reset_memory(cfg.memory_kb);
  dos::disk::reset_misc();
  dos::disk::reset_aliases();
  dos::disk::forget_dirs();
}

}  // namespace pc

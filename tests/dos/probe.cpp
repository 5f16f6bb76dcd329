// PROBE.EXE: the start-up's own checks, run in DOSBox by startup.sh. It
// writes PMCALLS.TXT with the results of DOS and BIOS calls made from
// protected mode, in the format of rmprobe.asm's RMCALLS.TXT (the same calls
// from real mode), and PMTIME.TXT with what the timer and the keyboard
// delivered while it polled. `PROBE FAULT` instead sets mode 13h, takes
// vector 9 and then loads a selector beyond the GDT: the general protection
// fault must end it with the loader's report, and text mode back.
#include <cstdio>
#include <cstring>

#include "dos/loader.h"
#include "dos/start.h"
#include "platform/bios_data.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace {

char text[1024];
size_t used;

void line(const char* name, uint32_t v) {
  used += size_t(snprintf(text + used, sizeof text - used, "%s=%04x\r\n", name, unsigned(v)));
}

void save(const char* name) {
  int h;
  uint16_t written;
  if (dos::create(name, 0, &h) != dos::ok) return;
  dos::write(h, text, uint16_t(used), &written);
  dos::close(h);
  used = 0;
}

rm_regs call(uint8_t intno, uint16_t ax, const void* dsdx = nullptr, uint16_t cx = 0) {
  rm_regs r{};
  r.intno = intno;
  r.eax = ax;
  r.ecx = cx;
  if (dsdx) {
    r.ds = rm_seg(dsdx);
    r.edx = rm_off(dsdx);
  }
  rm_int(&r);
  return r;
}

volatile uint32_t irq1_bytes;
volatile uint8_t irq1_last;
pc::isr_t old_vector;

void count_key() {
  irq1_last = pc::inportb(0x60);
  irq1_bytes = irq1_bytes + 1;
  pc::chain_interrupt(old_vector);
}

// The keyboard's echo command: it answers EEh, which raises IRQ 1.
void keyboard_echo() {
  for (int i = 0; i < 100000 && (pc::inportb(0x64) & 2); i++) {
  }
  pc::outportb(0x60, 0xEE);
  pc::delay_loop(5000);  // 10 ms
}

// The key in the BIOS buffer (taken out of it), or 0.
uint16_t bios_key() {
  pc::regs k;
  k.ax = 0x0100;
  pc::int86(0x16, k);
  if (k.zf) return 0;
  k.ax = 0;
  pc::int86(0x16, k);
  return k.ax;
}

void calls() {
  static char cwd[64];
  static const char pattern[] = "C:\\QZXINI.EXE";
  rm_regs r = call(0x21, 0x3000);
  line("DOS_VERSION", r.eax & 0xFFFF);
  line("DOS_OEM", r.ebx & 0xFFFF);
  r = call(0x21, 0x1900);
  line("DRIVE", r.eax & 0xFF);
  r = {};
  r.intno = 0x21;
  r.eax = 0x4700;
  r.ds = rm_seg(cwd);
  r.esi = rm_off(cwd);
  rm_int(&r);
  used += size_t(snprintf(text + used, sizeof text - used, "CWD=%s\r\n", cwd));
  r = call(0x21, 0x3600);
  line("FREE_AX", r.eax & 0xFFFF);
  line("FREE_BX", r.ebx & 0xFFFF);
  line("FREE_CX", r.ecx & 0xFFFF);
  line("FREE_DX", r.edx & 0xFFFF);
  dos::find_t f;
  line("FIND", uint32_t(dos::find_first(pattern, 0, &f)));
  line("FIND_ATTR", f.attrib);
  line("FIND_TIME", f.wr_time);
  line("FIND_DATE", f.wr_date);
  line("FIND_SIZE_HI", f.size >> 16);
  line("FIND_SIZE_LO", f.size & 0xFFFF);
  used += size_t(snprintf(text + used, sizeof text - used, "FIND_NAME=%s\r\n", f.name));
  line("FIND_NEXT", uint32_t(dos::find_next(&f)));
  r = call(0x21, 0x3509);
  line("INT9_SEG", r.es);
  line("INT9_OFF", r.ebx & 0xFFFF);
  r = call(0x10, 0x0F00);
  line("VIDEO_AX", r.eax & 0xFFFF);
  line("VIDEO_BH", (r.ebx >> 8) & 0xFF);
  line("EQUIPMENT", call(0x11, 0).eax & 0xFFFF);
  line("MEMORY_KB", call(0x12, 0).eax & 0xFFFF);
  const uint16_t tick = pc::peek(pc::bda::seg, pc::bda::tick_count);
  uint32_t spins = 0;
  while (pc::peek(pc::bda::seg, pc::bda::tick_count) == tick && spins < 100000000) spins++;
  line("TICK_MOVES", pc::peek(pc::bda::seg, pc::bda::tick_count) != tick);
  save("PMCALLS.TXT");
}

void timing() {
  // About 2 s of counted waiting (1,000,000 passes of 2 us): the BIOS tick,
  // driven by IRQ 0 reflected to real mode, moves about 36 times.
  const uint32_t t0 = pc::peek(pc::bda::seg, pc::bda::tick_count);
  pc::delay_loop(1000000);
  line("TICKS_2S", uint32_t(pc::peek(pc::bda::seg, pc::bda::tick_count) - t0) & 0xFFFF);

  // Keys while polling: a handler of our own on vector 9, chained to the
  // BIOS's, which puts the key into its buffer.
  while (bios_key()) {
  }
  old_vector = dos::get_vect(9);
  dos::set_vect(9, count_key);
  line("HANDLER_SET", dos::get_vect(9) == count_key);
  keyboard_echo();
  keyboard_echo();
  line("IRQ1_BYTES", irq1_bytes);
  line("IRQ1_LAST", irq1_last);
  line("BIOS_KEY", bios_key());  // the BIOS stored no key for an echo
  dos::set_vect(9, old_vector);
  line("HANDLER_BACK", dos::get_vect(9) == old_vector);
  keyboard_echo();  // now for the BIOS alone
  line("IRQ1_AFTER", irq1_bytes);
  save("PMTIME.TXT");
}

// The first letter of the command tail, upper case.
char command_letter() {
  rm_regs r = call(0x21, 0x6200);
  const char* tail = reinterpret_cast<const char*>(uintptr_t(r.ebx & 0xFFFF) * 16 + 0x81);
  while (*tail == ' ') tail++;
  return *tail >= 'a' && *tail <= 'z' ? char(*tail - 'a' + 'A') : *tail;
}

}  // namespace

extern "C" int cmain() {
  note_start();
  if (command_letter() == 'F') {
    call(0x10, 0x0013);
    old_vector = dos::get_vect(9);
    dos::set_vect(9, count_key);
    __asm__ volatile("movw $0x1234, %%ax; movw %%ax, %%fs" ::: "eax");
    return 1;
  }
  calls();
  timing();
  // A change of directory the exit must undo.
  dos::chdir("\\");
  restore_start();
  return 7;
}

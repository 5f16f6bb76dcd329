// The editor's keyboard interrupt handler: the key_down table, one flag per
// scan code, and the one-key BIOS buffer behind read_key and peek_key.
#include "base/keyboard.h"

#include "base/state.h"
#include "platform/bios_data.h"
#include "platform/dos.h"

pc::polled_word key_down[128];

static uint8_t key_byte;               // the last byte read from port 60h
static pc::isr_t old_keyboard_vector;  // the handler found at install time

void keyboard_isr() {
  key_byte = pc::inportb(0x60);
  // Every byte above 127 is a release: the E0/E1 prefixes clear flags 96 and
  // 97, and a grey key's own code then lands on its keypad twin.
  if (key_byte <= 127)
    key_down[key_byte] = 1;
  else
    key_down[key_byte - 128] = 0;
  // Empty the BIOS buffer, so that it holds at most the key the old handler
  // is about to store.
  pc::disable();
  pc::poke(pc::bda::seg, pc::bda::kbd_head, pc::peek(pc::bda::seg, pc::bda::kbd_tail));
  pc::chain_interrupt(old_keyboard_vector);
  pc::enable();
}

void install_keyboard() {
  old_keyboard_vector = dos::get_vect(9);
  dos::set_vect(9, keyboard_isr);
}

void remove_keyboard() { dos::set_vect(9, old_keyboard_vector); }

uint16_t left_shift_up() {
  pc::regs r;
  r.ax = 0x0200;
  pc::int86(0x16, r);
  return (pc::lo(r.ax) & 2) ? 0 : 1;
}

// Character keys give the character in both bytes, others the scan code.
static uint16_t key_value(uint16_t ax) {
  return pc::lo(ax) ? uint16_t(pc::lo(ax) * 257) : uint16_t(pc::hi(ax) << 8);
}

uint16_t read_key() {
  pc::regs r;
  r.ax = 0x0000;
  pc::int86(0x16, r);
  return key_value(r.ax);
}

uint16_t peek_key() {
  pc::regs r;
  r.ax = 0x0100;
  pc::int86(0x16, r);
  return r.zf ? 0 : key_value(r.ax);
}

void flush_keyboard() { dos::flush_keyboard(0); }

void keyboard_reset() {
  for (pc::polled_word& k : key_down) k.v = 0;
  key_byte = 0;
  old_keyboard_vector = nullptr;
}

void repeat_pause() {
  if (key_delay <= 0) return;
  pc::delay_loop(uint32_t(key_delay) * 500 + 1);
}

void key_used(int scan) { key_down[scan] = 0; }

void keys_used(std::initializer_list<int> scans) {
  for (int scan : scans) key_down[scan] = 0;
}

void step_used(int scan) {
  if (left_shift_up()) key_down[scan] = 0;
}

void on_press(int scan, void (*action)()) {
  if (!key_down[scan]) return;
  action();
  key_down[scan] = 0;
}

void on_step(int scan, void (*step)()) {
  if (!key_down[scan]) return;
  step();
  step_used(scan);
}

void repeat_wait(uint32_t loops) {
  if (!left_shift_up()) pc::delay_loop(loops);
}

void pass_wait(uint32_t loops) {
  if (left_shift_up()) pc::delay_loop(loops);
}

// The key table kept by the editor's own keyboard interrupt handler, and the
// small wrappers over the BIOS keyboard buffer.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/pc.h"

// Scan codes (set 1) the editor reads.
enum : int {
  sc_esc = 1,
  sc_1 = 2,
  sc_2 = 3,
  sc_minus = 12,
  sc_equals = 13,
  sc_backspace = 14,
  sc_tab = 15,
  sc_w = 17,
  sc_e = 18,
  sc_r = 19,
  sc_t = 20,
  sc_u = 22,
  sc_o = 24,
  sc_p = 25,
  sc_enter = 28,
  sc_a = 30,
  sc_s = 31,
  sc_k = 37,
  sc_l = 38,
  sc_lshift = 42,
  sc_x = 45,
  sc_c = 46,
  sc_v = 47,
  sc_b = 48,
  sc_n = 49,
  sc_m = 50,
  sc_alt = 56,
  sc_space = 57,
  sc_f1 = 59,
  sc_f2 = 60,
  sc_f3 = 61,
  sc_f4 = 62,
  sc_home = 71,
  sc_up = 72,
  sc_pgup = 73,
  sc_left = 75,
  sc_right = 77,
  sc_end = 79,
  sc_down = 80,
  sc_pgdn = 81,
  sc_del = 83,
};

// 1 while the key with that scan code is held.
extern pc::polled_word key_down[128];

void keyboard_isr();
void install_keyboard();
void remove_keyboard();
uint16_t left_shift_up();  // 1 when Left Shift is not held, 0 when it is
uint16_t read_key();       // waits; character * 257, or scan code << 8
uint16_t peek_key();       // 0 when the buffer is empty
void flush_keyboard();
// The pause between passes of a held key while Left Shift is held: key_delay
// steps of 500 busy-wait loops.
void repeat_pause();

// The key rules. A key acts once per press: its flag is cleared when it is
// used (the handler sets it again only on the next press). A moving key
// repeats while Left Shift is held: after a step its flag is cleared only
// when Left Shift is up.
void key_used(int scan);
void keys_used(std::initializer_list<int> scans);
void step_used(int scan);
// When the key is down, `action` runs and the key is used.
void on_press(int scan, void (*action)());
// When the key is down, `step` runs and the key is step-used.
void on_step(int scan, void (*step)());
// A counted busy-wait between passes of a loop: while Left Shift is held (the
// pace of repeats), or while it is up (the pace of an idle loop).
void repeat_wait(uint32_t loops);
void pass_wait(uint32_t loops);

void keyboard_reset();

// The key table: the host's physical keys as the PC keyboard sends them
// (set-1 codes, E0 for the grey keys, right Ctrl and Alt, keypad Enter and
// slash), from the browser's KeyboardEvent.code and from USB HID usages (the
// window's SDL scancodes); keys the PC does not have (or F11, which the hosts
// keep) give nothing.
#include "platform/keys.h"

#include <gtest/gtest.h>

namespace {

struct key_case {
  const char* code;
  uint8_t scancode;
  bool extended;
};

TEST(Keys, BrowserCodesMapToSetOne) {
  const key_case cases[] = {
      {"KeyQ", 0x10, false},        {"KeyP", 0x19, false},        {"KeyA", 0x1E, false},
      {"KeyL", 0x26, false},        {"KeyZ", 0x2C, false},        {"KeyM", 0x32, false},
      {"KeyX", 0x2D, false},        {"Digit1", 0x02, false},      {"Digit9", 0x0A, false},
      {"Digit0", 0x0B, false},      {"F1", 0x3B, false},          {"F9", 0x43, false},
      {"F10", 0x44, false},         {"F12", 0x58, false},         {"Escape", 0x01, false},
      {"Backspace", 0x0E, false},   {"Tab", 0x0F, false},         {"Enter", 0x1C, false},
      {"Space", 0x39, false},       {"Minus", 0x0C, false},       {"Equal", 0x0D, false},
      {"ShiftLeft", 0x2A, false},   {"ShiftRight", 0x36, false},  {"AltLeft", 0x38, false},
      {"ControlLeft", 0x1D, false}, {"Numpad8", 0x48, false},     {"NumpadEnter", 0x1C, true},
      {"AltRight", 0x38, true},     {"ControlRight", 0x1D, true}, {"NumpadDivide", 0x35, true},
      {"ArrowUp", 0x48, true},      {"ArrowDown", 0x50, true},    {"ArrowLeft", 0x4B, true},
      {"ArrowRight", 0x4D, true},   {"Home", 0x47, true},         {"End", 0x4F, true},
      {"PageUp", 0x49, true},       {"PageDown", 0x51, true},     {"Insert", 0x52, true},
      {"Delete", 0x53, true},
  };
  for (const key_case& c : cases) {
    pc::pc_key k = pc::key_of_code(c.code);
    EXPECT_EQ(k.code, c.scancode) << c.code;
    EXPECT_EQ(k.extended, c.extended) << c.code;
  }
}

TEST(Keys, KeysThePcLacksGiveNothing) {
  for (const char* code : {"F11", "F13", "F0", "F1x", "KeyAB", "Key", "Keya", "Digit", "Digit10",
                           "MetaLeft", "ContextMenu", "Unidentified", ""})
    EXPECT_EQ(pc::key_of_code(code).code, 0) << code;
  // USB usages: none, a key the host keeps (F11), keys beyond the PC's (F13,
  // the right GUI key).
  for (int usage : {0, 68, 104, 231, 300}) EXPECT_EQ(pc::key_of_usage(usage).code, 0) << usage;
}

// Every key a browser code gives, its USB usage gives too: the two host
// names of one key are the same row.
TEST(Keys, UsagesAndBrowserCodesAgree) {
  const std::pair<int, const char*> pairs[] = {
      {4, "KeyA"},
      {29, "KeyZ"},
      {30, "Digit1"},
      {39, "Digit0"},
      {58, "F1"},
      {67, "F10"},
      {69, "F12"},
      {41, "Escape"},
      {40, "Enter"},
      {224, "ControlLeft"},
      {228, "ControlRight"},
      {226, "AltLeft"},
      {230, "AltRight"},
      {88, "NumpadEnter"},
      {84, "NumpadDivide"},
      {95, "Numpad7"},
      {74, "Home"},
      {82, "ArrowUp"},
      {80, "ArrowLeft"},
      {99, "NumpadDecimal"},
      {100, "IntlBackslash"},
      {53, "Backquote"},
      {52, "Quote"},
      {71, "ScrollLock"},
  };
  for (const auto& [usage, code] : pairs) {
    EXPECT_NE(pc::key_of_usage(usage).code, 0) << usage;
    EXPECT_EQ(pc::key_of_usage(usage), pc::key_of_code(code)) << usage << " " << code;
  }
  static_assert(pc::key("Esc") == pc::pc_key{0x01, false} && pc::key("Q").code == 0x10 &&
                pc::key("F10").code == 0x44 && pc::key("RAlt") == pc::pc_key{0x38, true});
}

}  // namespace

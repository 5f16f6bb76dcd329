// The script language: what each kind of line schedules, and which lines are
// refused with the number of the offending line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/replay/replay.h"

namespace {

// Feeds small script texts to the parser and checks what comes back, without running the editor.
// One table pairs texts with the actions and total length they must give, the other pairs faulty
// texts with the line the error must name. Expected times are written in milliseconds and
// multiplied by this constant, since the parser counts in nanoseconds.
constexpr pc::ns_t ms = 1'000'000;

// One expected action. The scancode and its extended flag are compared only for a press or
// release, the file name only for other kinds, so the unused fields are just filled in.
struct ev {
  replay::action::kind what;
  pc::ns_t at_ms;
  int code;
  bool ext;
  std::string file;
};

struct good_case {
  const char* text;
  std::vector<ev> want;
  // Where the script's clock stands after its last line, which can be later than the last action:
  // a plain tap releases at 60 but lasts until 120.
  pc::ns_t length_ms;
};

using A = replay::action;
constexpr int lshift = 0x2A;

// Typing gives each character 120 ms, half of it held down, so four characters take 480. For the
// capital B, Shift goes down before the letter and up after it at the same times, so the order of
// the actions matters.
const good_case good[] = {
    {"wait 250", {}, 250},
    {"press Up", {{A::press, 0, 0x48, false, ""}}, 0},
    {"release GreyUp", {{A::release, 0, 0x48, true, ""}}, 0},
    {"press 0x48", {{A::press, 0, 0x48, false, ""}}, 0},
    {"press RAlt", {{A::press, 0, 0x38, true, ""}}, 0},
    {"press greydel", {{A::press, 0, 0x53, true, ""}}, 0},
    {"tap Enter", {{A::press, 0, 0x1C, false, ""}, {A::release, 60, 0x1C, false, ""}}, 120},
    {"wait 10\ntap F10 200",
     {{A::press, 10, 0x44, false, ""}, {A::release, 210, 0x44, false, ""}},
     270},
    {"type aB 1",
     {{A::press, 0, 0x1E, false, ""},
      {A::release, 60, 0x1E, false, ""},
      {A::press, 120, lshift, false, ""},
      {A::press, 120, 0x30, false, ""},
      {A::release, 180, 0x30, false, ""},
      {A::release, 180, lshift, false, ""},
      {A::press, 240, 0x39, false, ""},
      {A::release, 300, 0x39, false, ""},
      {A::press, 360, 0x02, false, ""},
      {A::release, 420, 0x02, false, ""}},
     480},
    {"wait 5\nshot out dir/a.png\ndump d.bin",
     {{A::shot, 5, 0, false, "out dir/a.png"}, {A::dump, 5, 0, false, "d.bin"}},
     5},
    {"# a comment\n\n   wait 5   # trailing\r\n\tpress Esc\r\n",
     {{A::press, 5, 0x01, false, ""}},
     5},
    {"", {}, 0},
};

TEST(ReplayScript, EveryKindOfLineSchedulesItsEvents) {
  for (const good_case& c : good) {
    SCOPED_TRACE(c.text);
    replay::script s;
    std::string error;
    ASSERT_TRUE(replay::parse(c.text, &s, &error)) << error;
    // Stops here on a mismatch, because the loop below indexes both lists by the expected count.
    ASSERT_EQ(s.actions.size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(s.actions[i].what, c.want[i].what);
      EXPECT_EQ(s.actions[i].at, c.want[i].at_ms * ms);
      if (c.want[i].what == A::press || c.want[i].what == A::release) {
        EXPECT_EQ(s.actions[i].scancode, c.want[i].code);
        EXPECT_EQ(s.actions[i].extended, c.want[i].ext);
      } else {
        EXPECT_EQ(s.actions[i].file, c.want[i].file);
      }
    }
    EXPECT_EQ(s.length, c.length_ms * ms);
  }
}

TEST(ReplayScript, BadLinesAreRefusedNamingTheLine) {
  const std::pair<const char*, const char*> bad[] = {
      {"jump 5", "line 1"},
      {"wait", "line 1"},
      {"wait -1", "line 1"},
      {"wait 5x", "line 1"},
      {"wait 99999999999", "line 1"},
      {"press Foo", "line 1"},
      {"press", "line 1"},
      {"press A B", "line 1"},
      {"press GreyA", "line 1"},
      {"press 0x80", "line 1"},
      {"tap A B", "line 1"},
      {"tap A 60 70", "line 1"},
      {"type", "line 1"},
      {"type a-b", "line 1"},
      {"shot", "line 1"},
      {"dump   # no name", "line 1"},
      {"wait 1\n\n# fine\nbogus\nwait 2", "line 4"},
  };
  for (const auto& [text, where] : bad) {
    SCOPED_TRACE(text);
    replay::script s;
    std::string error;
    EXPECT_FALSE(replay::parse(text, &s, &error));
    EXPECT_EQ(error.rfind(std::string(where) + ":", 0), 0u) << error;
  }
}

}  // namespace

// The script language: what each kind of line schedules, which lines are
// refused with the number of the offending line, and recordings written and
// read back.
#include "frontend/script/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the parser on hand-written scripts and on recordings, and the writer of recordings
// against that same parser. Tables cover accepted and refused texts; further tests look at
// settings, key names, quoting and endings. The round trip builds a recording from the writer's
// heading and timed lines, parses it and expects the original values back. A recording that stops
// early is still accepted, but the parser must leave a message saying where it was cut. Expected
// times in whole milliseconds are multiplied by this constant to get the parser's nanoseconds.
constexpr pc::ns_t ms = 1'000'000;

// An action the parser should produce. Key fields count only for press and release; for shot, dump
// and copy the file name is compared instead, and it is empty for copy.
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
  // The time reached at the end of the text, including the pause after a tap and a final time that
  // carries no command.
  pc::ns_t length_ms;
};

using A = replay::action;
// Scancode of the left Shift key, which typing a capital letter adds around the letter's own key.
constexpr int lshift = 0x2A;

// Absolute and relative times share one clock: after a shot at 7, waiting 3 reaches 10, so a tap
// stated at 10 is not in the past; it releases at 70 and ends at 130. Two lines may have the same
// time and keep their order, as the press and release at 4656 do. A time with no command adds no
// action but moves the length, here to 5000.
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
    // A recording's absolute times, and keys by code.
    {"version 2\nat 4656 press GreyRight\nat 4656.000 release Grey0x35\nat 5000\n",
     {{A::press, 4656, 0x4D, true, ""}, {A::release, 4656, 0x35, true, ""}},
     5000},
    {"at 5 copy\nat 7 copy", {{A::copy, 5, 0, false, ""}, {A::copy, 7, 0, false, ""}}, 7},
    {"at 7 shot a.png\nwait 3\nat 10 tap Up",
     {{A::shot, 7, 0, false, "a.png"},
      {A::press, 10, 0x48, false, ""},
      {A::release, 70, 0x48, false, ""}},
     130},
};

TEST(ReplayScript, EveryKindOfLineSchedulesItsEvents) {
  for (const good_case& c : good) {
    SCOPED_TRACE(c.text);
    replay::script s;
    std::string error;
    ASSERT_TRUE(replay::parse(c.text, &s, &error)) << error;
    // The loop reads the parsed actions by the expected index, so a wrong count must end the test
    // first.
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
  // The recording entries fix several limits. Times may not go back, even by a nanosecond, as
  // 99.999999 after 100 does, and take at most six decimals with digits on both sides of the
  // point. The version must come before other commands, and settings before timed lines. Free
  // space may not exceed the total, a status of 256 is too large, and no command may follow the
  // ending, though a comment may.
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
      // Damaged or hand-edited recordings.
      {"version 3\nat 1 press Up", "line 1"},
      {"version two", "line 1"},
      {"# made by hand\nwait 5\nversion 2", "line 3"},
      {"version 2\nat 100 press Up\nat 99.999999 press Down\n", "line 3"},
      {"at 1.1234567 press Up", "line 1"},
      {"at 1. press Up", "line 1"},
      {"at .5 press Up", "line 1"},
      {"at 1x press Up", "line 1"},
      {"at", "line 1"},
      {"at 10 press Nope", "line 1"},
      {"at 4656.276270 pre", "line 1"},
      {"version 2\nat 5 press Up\nmemory 400\n", "line 3"},
      {"memory 641", "line 1"},
      {"memory", "line 1"},
      {"typematic on", "line 1"},
      {"typematic 0 100", "line 1"},
      {"typematic 500", "line 1"},
      {"font-dir", "line 1"},
      {"directory", "line 1"},
      {"at 5 disk-free 10", "line 1"},
      {"at 5 disk-free 20 10", "line 1"},
      {"at 5 disk-free -1 10", "line 1"},
      {"at 5 disk-free 99999999999999999999999 1", "line 1"},
      {"at 5 copy now", "line 1"},
      {"at 5 end", "line 1"},
      {"at 5 end 256", "line 1"},
      {"at 5 exit zero", "line 1"},
      {"at 5 end 0\n# nothing may follow\nat 6 press Up", "line 3"},
      {"at 5 exit 0\nwait 1", "line 2"},
  };
  for (const auto& [text, where] : bad) {
    SCOPED_TRACE(text);
    replay::script s;
    std::string error;
    EXPECT_FALSE(replay::parse(text, &s, &error));
    // The error must begin with the line's number and a colon; what follows is free to change.
    EXPECT_EQ(error.rfind(std::string(where) + ":", 0), 0u) << error;
  }
}

// Settings and the ending are kept in their own fields, so only the timed commands before the
// ending become actions.
TEST(ReplayScript, ARecordingStatesItsSettingsFreeSpaceAndEnding) {
  replay::script s;
  std::string error;
  ASSERT_TRUE(
      replay::parse("version 2\n# comment\ndirectory C:\\TMP\\W\n"
                    "font-dir C:\\FONTS\\\nmemory 300\ntypematic off\n"
                    "at 12.5 disk-free 1000 4096\nat 12.500001 press Up\n"
                    "at 20 end 143\n",
                    &s, &error))
      << error;
  EXPECT_EQ(s.version, 2);
  EXPECT_EQ(s.directory, "C:\\TMP\\W");
  EXPECT_EQ(s.font_dir, "C:\\FONTS\\");
  EXPECT_EQ(s.memory_kb, 300u);
  EXPECT_EQ(s.typematic, false);
  ASSERT_EQ(s.actions.size(), 2u);
  // 12.500001 ms is 12,500,001 ns, one nanosecond after the disk-free line.
  EXPECT_EQ(s.actions[1].at, 12'500'001u) << "times to the nanosecond";
  EXPECT_EQ(s.actions[0].what, A::disk_free);
  EXPECT_EQ(s.actions[0].at, 12'500'000u);
  EXPECT_EQ(s.actions[0].free_bytes, 1000u);
  EXPECT_EQ(s.actions[0].total_bytes, 4096u);
  EXPECT_EQ(s.ended.how, replay::ending::end);
  EXPECT_EQ(s.ended.status, 143);
  EXPECT_EQ(s.ended.at, 20 * ms);
  EXPECT_EQ(s.ended.line, 9);

  // Parses into the same object, so the version must drop from 2 back to 1, the value for a text
  // without a version line.
  ASSERT_TRUE(replay::parse("typematic 250 33\nat 9 exit 0", &s, &error)) << error;
  EXPECT_EQ(s.version, 1);
  EXPECT_EQ(s.typematic, true);
  EXPECT_EQ(s.typematic_delay_ms, 250u);
  EXPECT_EQ(s.typematic_rate_ms, 33u);
  EXPECT_EQ(s.ended.how, replay::ending::exit);
  EXPECT_EQ(s.length, 9 * ms + 1) << "runs just past the exit, which must have come";
}

// Goes through codes 1 to 127, both plain and extended. Codes without a name of their own must
// also give text that reads back, since a recording can hold whatever key was pressed.
TEST(ReplayScript, KeyNamesReadBackAsTheirKeys) {
  for (int ext = 0; ext < 2; ext++)
    for (int code = 1; code < 0x80; code++) {
      std::string name = pc::key_name(uint8_t(code), ext != 0);
      // Zero is outside the tested range, so a lookup that leaves this untouched cannot pass.
      uint8_t got = 0;
      bool got_ext = false;
      ASSERT_TRUE(pc::key_by_name(name, &got, &got_ext)) << name;
      EXPECT_EQ(got, code) << name;
      EXPECT_EQ(got_ext, ext != 0) << name;
    }
}

// What the recorder writes reads back as it was, also directories and files
// whose names hold a '#' (legal in DOS names) or a quote.
TEST(ReplayScript, ARecordingReadsBackAsItWasWritten) {
  // The heading takes memory and typematic from here, and both are expected back after parsing.
  pc::machine_config cfg;
  cfg.memory_kb = 300;
  cfg.typematic = false;
  // Blanks at either end of a name must survive as well. The empty directory must lead to no
  // directory line at all, because the parser refuses one without a name, quoted or not.
  const struct {
    std::string directory, font_dir;
  } cases[] = {
      {"C:\\TMP\\W", "C:\\FONTS\\"},
      {"C:\\MY#1\\W", "C:\\F#\\"},
      {"", "C:\\A\"B\\ #"},
      {"C:\\ LEAD", "C:\\TRAIL "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory + " | " + c.font_dir);
    std::string text;
    // The second note contains a line break; unless the writer deals with it, the rest would stand
    // as a command of its own and be refused.
    for (const std::string& l :
         replay::heading_lines({"made # here", "a\nline"}, c.directory, c.font_dir, cfg))
      text += l + "\n";
    // These lines must be in time order, or parsing fails. The line break after the last one
    // matters too: in a version 2 text, a last line without it is taken as cut off.
    text += replay::at_line(12'500'000, replay::disk_free_command(1000, 4096)) + "\n";
    text += replay::at_line(12'500'001, replay::key_command(0x48, true, true)) + "\n";
    text += replay::at_line(13'000'000, replay::key_command(0x2A, false, false)) + "\n";
    text += replay::at_line(14'000'000, replay::copy_command()) + "\n";
    text += replay::at_line(20'000'000, replay::end_command(143)) + "\n";
    replay::script s;
    std::string error;
    ASSERT_TRUE(replay::parse(text, &s, &error)) << error << "\n" << text;
    EXPECT_EQ(s.version, 2);
    EXPECT_EQ(s.directory, c.directory);
    EXPECT_EQ(s.font_dir, c.font_dir);
    EXPECT_EQ(s.memory_kb, 300u);
    EXPECT_EQ(s.typematic, false);
    // The ending is the fifth timed line but is not stored as an action.
    ASSERT_EQ(s.actions.size(), 4u);
    EXPECT_EQ(s.actions[0].what, A::disk_free);
    EXPECT_EQ(s.actions[0].free_bytes, 1000u);
    EXPECT_EQ(s.actions[1].what, A::press);
    EXPECT_EQ(s.actions[1].at, 12'500'001u);
    EXPECT_TRUE(s.actions[1].extended);
    EXPECT_EQ(s.actions[2].what, A::release);
    EXPECT_EQ(s.actions[2].scancode, 0x2A);
    EXPECT_EQ(s.actions[3].what, A::copy);
    EXPECT_EQ(s.ended.how, replay::ending::end);
    EXPECT_EQ(s.ended.at, 20 * ms);
    EXPECT_EQ(s.cut, "");
  }
  // A directory that cannot stand on one line is left out, with a note.
  std::vector<std::string> h = replay::heading_lines({}, "C:\\A\nB", "C:\\F\\", cfg);
  // The note is itself a comment line, so a reader of the recording skips it.
  EXPECT_EQ(h[1], "# the directory is left out: it holds a control character");
}

// Quoted names in hand-written scripts; an unquoted '#' still starts a comment.
TEST(ReplayScript, QuotedNamesKeepTheirHashes) {
  replay::script s;
  std::string error;
  // Inside quotes a doubled quote stands for one, so the dump's name becomes say "hi".bin. Without
  // quotes, the blank before the comment is dropped from the directory.
  ASSERT_TRUE(
      replay::parse("font-dir \"C:\\F#\"  # the fonts\ndirectory C:\\W # here\n"
                    "shot \"a#1.png\"\ndump \"say \"\"hi\"\".bin\"\n",
                    &s, &error))
      << error;
  EXPECT_EQ(s.font_dir, "C:\\F#");
  EXPECT_EQ(s.directory, "C:\\W");
  ASSERT_EQ(s.actions.size(), 2u);
  EXPECT_EQ(s.actions[0].file, "a#1.png");
  EXPECT_EQ(s.actions[1].file, "say \"hi\".bin");
  // In turn: a quote that is never closed, text after the closing quote, and an empty name.
  for (const char* bad : {"shot \"a.png", "shot \"a\" b", "directory \"\""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(replay::parse(bad, &s, &error));
    EXPECT_EQ(error.rfind("line 1:", 0), 0u) << error;
  }
}

// A recording whose recorder was killed: it replays up to where it was cut
// and says where that was. Scripts (version 1) need no ending.
TEST(ReplayScript, ACutRecordingSaysWhereItWasCut) {
  const std::string whole = "version 2\ntypematic off\nat 4656.276270 press GreyRight\n";
  const struct {
    std::string text, cut;
    size_t actions;
  } cases[] = {
      {whole,
       "the recording has no end or exit line: it was cut after line 3 (at 4656.276270 ms); "
       "replayed up to there",
       1},
      {whole + "at 4658.86",
       "line 4 is cut off ('at 4658.86'): the recording was cut there; replayed up to line 3", 1},
      {whole + "at 4658.861720 press LSh",
       "line 4 is cut off ('at 4658.861720 press LSh'): the recording was cut there; replayed up "
       "to line 3",
       1},
      {"version 2\n# A QZX window session\n",
       "the recording has no end or exit line: it was cut after line 1 (at 0.000000 ms); "
       "replayed up to there",
       0},
      {whole + "at 4700.000000 exit 0\n", "", 1},
      {"typematic off\nat 4656.276270 press Up\nat 4658.86", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    replay::script s;
    std::string error;
    // Being cut is not a parse error: the call succeeds and the message is left in the script
    // itself.
    ASSERT_TRUE(replay::parse(c.text, &s, &error)) << error;
    EXPECT_EQ(s.cut, c.cut);
    EXPECT_EQ(s.actions.size(), c.actions);
  }
}

}  // namespace

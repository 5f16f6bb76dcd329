// Recovery copies: the editor's state taken at its rests and put back, the
// copy's file (every damage refused with its reason) and the directory that
// keeps the copies of several runs.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/rest.h"
#include "frontend/recovery/copy_file.h"
#include "frontend/recovery/store.h"
#include "frontend/replay/replay.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr pc::ns_t ms = 1'000'000;

// Keys that change every kind of setting and page: plots in two colours, an
// RGB change, grid and size, the sheet editor with stamps, marks, the kept
// palette and the stamp position.
const char* const drawing =
    "wait 4000\n"
    "tap Right\ntap Down\ntap Space\ntap c\ntap Right\ntap Right\ntap Down\ntap Enter\n"
    "tap Right\ntap Space\ntap r\ntap Right\ntap Right\ntap Enter\ntap b\n"
    "tap w\ntap Left\ntap Enter\ntap k\ntap Left\ntap Enter\n"
    "tap p\ntap Right\ntap Right\ntap Space\ntap Down\ntap t\ntap m\ntap Right\ntap Right\n"
    "tap Right\ntap Right\ntap Right\ntap Right\ntap m\ntap 1\ntap Equals\n";

std::unique_ptr<session_state> copy_at_end(const std::string& script, int16_t where) {
  EXPECT_EQ(harness::run(script), 124);
  auto s = std::make_unique<session_state>();
  session_copy_now(s.get(), where);
  return s;
}

// Runs the editor from `from` with `script`, then copies its state.
std::unique_ptr<session_state> resumed(const session_state& from, const std::string& script) {
  session s;
  std::string fonts = harness::font_dir_host();
  s.font_dir_host = fonts.c_str();
  EXPECT_EQ(session_begin(s), session_ready);
  replay::script parsed;
  std::string error;
  EXPECT_TRUE(replay::parse(script, &parsed, &error)) << error;
  replay::schedule(parsed, pc::now(), true);
  EXPECT_EQ(session_resume(from), 124);
  auto out = std::make_unique<session_state>();
  session_copy_now(out.get(), rest_main);
  return out;
}

::testing::AssertionResult same_state(const session_state& a, const session_state& b) {
  std::vector<uint8_t> x = recovery::state_bytes(a), y = recovery::state_bytes(b);
  if (x == y) return ::testing::AssertionSuccess();
  size_t i = 0, n = 0;
  while (x[i] == y[i]) i++;
  for (size_t j = 0; j < x.size(); j++) n += x[j] != y[j];
  return ::testing::AssertionFailure()
         << n << " bytes differ; "
         << "the states differ first at byte " << i << " of " << x.size() << " ("
         << (i < 4 * 65536         ? "pages"
             : i < 4 * 65536 + 768 ? "palette"
                                   : "settings")
         << ")";
}

TEST(Recovery, ResumedEditorHasTheCopysStateAndGoesOnFromIt) {
  harness::temp_dir dir;
  const std::string main_keys = std::string(drawing) + "tap Esc\nwait 500\n";
  std::unique_ptr<session_state> copy = copy_at_end(main_keys, rest_main);
  ASSERT_EQ(copy->settings.unsaved, 1);
  ASSERT_EQ(copy->settings.mark_count, 0);  // leaving the sheet editor empties it
  // Resumed, nothing pressed: the same state to the byte.
  EXPECT_TRUE(same_state(*resumed(*copy, "wait 500\n"), *copy));
  // Resumed, more keys (once the editor runs): as if the first run had gone on (the cursor, colour,
  // cell size and stamp position all came back).
  const std::string more = "tap Left\ntap Space\ntap Tab\ntap p\ntap Space\ntap Esc\nwait 500\n";
  std::unique_ptr<session_state> went_on = copy_at_end(main_keys + more, rest_main);
  EXPECT_TRUE(same_state(*resumed(*copy, "wait 300\n" + more), *went_on));
}

TEST(Recovery, CopyInTheSheetEditorComesBackAsLeavingItWould) {
  harness::temp_dir dir;
  // Asked for in the sheet editor, with the stamp blinking and two marks shown.
  replay::script parsed;
  std::string error;
  ASSERT_TRUE(replay::parse(std::string(drawing) + "wait 1000\n", &parsed, &error)) << error;
  session s;
  std::string fonts = harness::font_dir_host();
  s.font_dir_host = fonts.c_str();
  ASSERT_EQ(session_begin(s), session_ready);
  replay::schedule(parsed, pc::now(), true);
  auto copy = std::make_unique<session_state>();
  pc::schedule(pc::now() + parsed.length - 500 * ms, [&] { session_want_copy(copy.get()); });
  EXPECT_EQ(session_run(), 124);
  ASSERT_TRUE(session_copy_taken());
  EXPECT_EQ(copy->settings.taken_at, rest_sheet);
  EXPECT_EQ(copy->settings.mark_count, 2);
  // The copy left no trace on the pages: the same sheet as the run without
  // it. (That it takes none of the run's time shows in the window's recorded
  // sessions replaying exactly: tests/frontend/sdl, record-and-replay.)
  auto with = std::make_unique<session_state>(), without = std::make_unique<session_state>();
  session_copy_now(with.get(), rest_sheet);
  EXPECT_EQ(harness::run(std::string(drawing) + "wait 1000\n"), 124);
  session_copy_now(without.get(), rest_sheet);
  EXPECT_TRUE(same_state(*with, *without));
  // Put back: the main screen as Esc would leave it.
  std::unique_ptr<session_state> left =
      copy_at_end(std::string(drawing) + "tap Esc\nwait 500\n", rest_main);
  EXPECT_TRUE(same_state(*resumed(*copy, "wait 500\n"), *left));
}

// A valid state to write: the editor's own after a few keys.
const session_state& sample_state() {
  static std::unique_ptr<session_state> s = [] {
    harness::temp_dir dir;
    return copy_at_end("wait 4000\ntap Right\ntap Space\ntap p\ntap Space\ntap Esc\nwait 300\n",
                       rest_main);
  }();
  return *s;
}

std::vector<uint8_t> sample_file() { return recovery::encode(sample_state(), {1766300000, 42}); }

std::string decoded(const std::vector<uint8_t>& bytes) {
  auto out = std::make_unique<session_state>();
  recovery::copy_heading h;
  return recovery::decode(bytes.data(), bytes.size(), out.get(), &h);
}

TEST(RecoveryFile, RoundTrip) {
  std::vector<uint8_t> bytes = sample_file();
  auto out = std::make_unique<session_state>();
  recovery::copy_heading h;
  ASSERT_EQ(recovery::decode(bytes.data(), bytes.size(), out.get(), &h), "");
  EXPECT_EQ(h.taken, 1766300000);
  EXPECT_EQ(h.pid, 42u);
  EXPECT_TRUE(same_state(*out, sample_state()));
}

// The question shows the copy's work in the screen's own colours: all 256
// colours on the page, every 6-bit level in each channel, as the scan-out
// turns them into 8 bits.
TEST(RecoveryFile, PictureHasTheScreensColours) {
  harness::temp_dir dir;
  std::unique_ptr<session_state> s = copy_at_end("wait 4000\ntap Right\ntap Space\n", rest_main);
  for (int i = 0; i < 768; i++) s->dac[i] = uint8_t((i / 3 + 21 * (i % 3)) % 64);
  for (int i = 0; i < 320 * 200; i++) s->display[i / 4][i % 4] = uint8_t(i);  // every colour
  pc::write_display(s->display);
  pc::write_dac(s->dac);
  std::vector<uint32_t> screen(320 * 200);
  pc::scan_out(screen.data());
  EXPECT_EQ(recovery::screen_picture(*s), screen);
}

// Offsets in the file: magic 8, version 2, then parts of tag 4, length 4,
// body, checksum 8: heading (12), pages (262144), palette (768), settings.
constexpr size_t heading_at = 10, pages_at = heading_at + 28, palette_at = pages_at + 262160,
                 settings_at = palette_at + 784;

// The settings part as copies on disk have it: every value little-endian in
// this order, whatever the editor's own order of them.
TEST(RecoveryFile, SettingsKeepTheirLayoutOnDisk) {
  auto s = std::make_unique<session_state>();
  std::memset(s.get(), 0, sizeof *s);
  kept_settings& k = s->settings;
  std::vector<uint8_t> want;
  int16_t next = 0x0102;
  auto i16 = [&](int16_t& v) {
    v = next, next = int16_t(next + 0x0203);
    want.push_back(uint8_t(v)), want.push_back(uint8_t(v >> 8));
  };
  auto text = [&](char* t, size_t n) {
    for (size_t i = 0; i < n; i++) want.push_back(uint8_t(t[i] = char('a' + (n + i) % 26)));
  };
  i16(k.taken_at);
  want.push_back(k.unsaved = 1);
  text(k.file_name, sizeof k.file_name);
  for (int16_t* v : {&k.cell_w, &k.cell_h, &k.cursor_x, &k.cursor_y, &k.cur_color, &k.table_col,
                     &k.table_row, &k.sheet_x, &k.sheet_y, &k.cursor_mark_color, &k.grid_color,
                     &k.key_delay, &k.transparent_color, &k.blink_ticks, &k.anim_ticks})
    i16(*v);
  for (int16_t& v : k.mark_x) i16(v);
  for (int16_t& v : k.mark_y) i16(v);
  i16(k.mark_count);
  for (int16_t* pos : {k.clear_pos, k.convert_pos, k.tpset_pos}) i16(pos[0]), i16(pos[1]);
  for (size_t i = 0; i < sizeof k.palette_memory; i++)
    want.push_back(k.palette_memory[i] = uint8_t(i));
  i16(k.drive);
  text(k.dir, sizeof k.dir);
  const std::vector<uint8_t> file = recovery::encode(*s, {});
  ASSERT_EQ(file.size(), settings_at + 8 + want.size() + 8);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + settings_at + 8, file.end() - 8), want);
}

TEST(RecoveryFile, EveryDamageIsRefusedWithItsReason) {
  const std::vector<uint8_t> good = sample_file();
  struct damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
    const char* reason;
  };
  auto cut = [](size_t n) { return [n](std::vector<uint8_t>& b) { b.resize(n); }; };
  auto flip = [](size_t at) { return [at](std::vector<uint8_t>& b) { b[at] ^= 0x10; }; };
  const size_t end = good.size();
  const damage cases[] = {
      {"empty", cut(0), "it is empty"},
      {"cut in the magic", cut(5), "it is truncated"},
      {"cut in the version", cut(9), "it is truncated"},
      {"cut in the heading", cut(heading_at + 20), "it is truncated"},
      {"cut in the pages", cut(pages_at + 1000), "it is truncated"},
      {"cut in the palette", cut(palette_at + 100), "it is truncated"},
      {"cut in the settings", cut(settings_at + 50), "it is truncated"},
      {"last byte missing", cut(end - 1), "it is truncated"},
      {"magic", flip(2), "it is not a QZX recovery copy"},
      {"version", flip(8), "it is of version 17 (this qzx reads version 1)"},
      {"heading tag", flip(heading_at + 1), "its heading is damaged"},
      {"heading time", flip(heading_at + 9), "its heading is damaged"},
      {"heading checksum", flip(pages_at - 1), "its heading is damaged"},
      {"pages length", flip(pages_at + 6), "its pages are damaged"},
      {"a pixel", flip(pages_at + 8 + 4 * 1234 + 2), "its pages are damaged"},
      {"pages checksum", flip(palette_at - 3), "its pages are damaged"},
      {"palette", flip(palette_at + 8 + 30), "its palette is damaged"},
      {"settings", flip(settings_at + 8 + 3), "its settings are damaged"},
      {"settings checksum", flip(end - 1), "its settings are damaged"},
      {"bytes past the end", [](std::vector<uint8_t>& b) { b.push_back(0); },
       "it has bytes past its end"},
  };
  for (const damage& d : cases) {
    std::vector<uint8_t> bytes = good;
    d.apply(bytes);
    EXPECT_EQ(decoded(bytes), d.reason) << d.what;
  }
}

TEST(RecoveryFile, ImpossibleSettingsAreRefusedEvenWithTheirChecksumRight) {
  struct bad {
    const char* field;
    std::function<void(kept_settings&)> apply;
  };
  const bad cases[] = {
      {"cell size", [](kept_settings& s) { s.cell_w = 7; }},
      {"cursor", [](kept_settings& s) { s.cursor_y = s.cell_h; }},
      {"mark list", [](kept_settings& s) { s.mark_x[3] = 400, s.mark_y[3] = 10; }},
      {"file name", [](kept_settings& s) { std::memset(s.file_name, 'A', 13); }},
      {"kept palette", [](kept_settings& s) { s.palette_memory[5] = 64; }},
      {"key speed", [](kept_settings& s) { s.key_delay = -1; }},
  };
  for (const bad& c : cases) {
    auto s = std::make_unique<session_state>(sample_state());
    c.apply(s->settings);
    EXPECT_EQ(decoded(recovery::encode(*s, {})),
              std::string("its settings hold an impossible ") + c.field);
  }
}

struct state_dir : harness::temp_dir {
  state_dir() : harness::temp_dir(false) {}
  std::string dir() const { return path + "/qzx"; }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir())) n.push_back(e.path().filename());
    std::sort(n.begin(), n.end());
    return n;
  }
};

TEST(RecoveryStore, EachRunKeepsItsOwnCopyAndFindsOnlyThoseNoRunningQzxOwns) {
  state_dir top;
  std::string error;
  recovery::store a(top.dir()), b(top.dir());
  ASSERT_TRUE(a.usable()) << a.problem();
  ASSERT_NE(a.copy_path(), b.copy_path());
  ASSERT_TRUE(a.write(sample_file(), &error)) << error;
  ASSERT_TRUE(b.write(sample_file(), &error)) << error;
  std::vector<std::string> refusals;
  {
    recovery::store c(top.dir());
    EXPECT_TRUE(c.orphans(&refusals).empty());  // a and b still run
  }
  std::string a_copy = a.copy_path();
  // a ends without a clean end (as a killed run does, its lock released).
  {
    recovery::store gone(top.dir());
    ASSERT_TRUE(gone.write(sample_file(), &error));
    a_copy = gone.copy_path();
  }
  recovery::store next(top.dir());
  std::vector<recovery::orphan> found = next.orphans(&refusals);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, a_copy);
  auto state = std::make_unique<session_state>();
  ASSERT_TRUE(next.claim(found[0], state.get(), &refusals));
  EXPECT_TRUE(same_state(*state, sample_state()));
  // Claimed by one start only: another sees it as owned meanwhile.
  recovery::store other(top.dir());
  EXPECT_TRUE(other.orphans(&refusals).empty());
  recovery::orphan listed;
  listed.name = found[0].name;
  listed.path = found[0].path;
  EXPECT_FALSE(other.claim(listed, state.get(), &refusals));
  next.discard(found[0]);
  EXPECT_FALSE(fs::exists(a_copy));
  EXPECT_TRUE(refusals.empty());
  b.remove();
  EXPECT_FALSE(fs::exists(b.copy_path()));
}

TEST(RecoveryStore, SeveralCopiesAreOfferedNewestFirst) {
  state_dir top;
  std::string error;
  for (int64_t taken : {200, 300, 100}) {
    recovery::store ended(top.dir());
    ASSERT_TRUE(ended.write(recovery::encode(sample_state(), {taken, 1}), &error)) << error;
  }
  recovery::store next(top.dir());
  std::vector<std::string> refusals;
  std::vector<recovery::orphan> found = next.orphans(&refusals);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].heading.taken, 300);
  EXPECT_EQ(found[1].heading.taken, 200);
  EXPECT_EQ(found[2].heading.taken, 100);
}

TEST(RecoveryStore, BadCopiesAreRefusedSetAsideAndNeverOfferedAgain) {
  state_dir top;
  ASSERT_TRUE(fs::create_directories(top.dir()));
  std::vector<uint8_t> good = sample_file();
  auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    harness::write_file(top.dir() + "/" + name + ".qzxr", std::string(bytes.begin(), bytes.end()));
  };
  put("empty", {});
  put("short", std::vector<uint8_t>(good.begin(), good.begin() + 100000));
  std::vector<uint8_t> other = good;
  other[8] = 2;
  put("version", other);
  fs::create_directory(top.dir() + "/folder.qzxr");
  fs::create_symlink("loop.qzxr", top.dir() + "/loop.qzxr");
  put("fine", good);
  // A temporary file of an ended run goes; one of a running run stays, and
  // so do those of names this store never gives.
  harness::write_file(top.dir() + "/4242-18a3f0c2b.tmp", "half");
  for (const char* foreign : {"dead.tmp", "12.tmp", "-ab.tmp", "12-xyz.tmp"})
    harness::write_file(top.dir() + "/" + foreign, "someone's");
  // A FIFO named like a copy is refused without waiting for a writer.
  ASSERT_EQ(mkfifo((top.dir() + "/fifo.qzxr").c_str(), 0600), 0);
  alarm(20);
  recovery::store running(top.dir());
  harness::write_file(running.copy_path().substr(0, running.copy_path().size() - 5) + ".tmp", "x");
  recovery::store s(top.dir());
  std::vector<std::string> refusals;
  std::vector<recovery::orphan> found = s.orphans(&refusals);
  alarm(0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(fs::path(found[0].path).filename(), "fine.qzxr");
  auto state = std::make_unique<session_state>();
  EXPECT_TRUE(s.claim(found[0], state.get(), &refusals));
  s.release(found[0]);
  std::vector<std::string> reasons;
  for (const std::string& r : refusals) reasons.push_back(r.substr(r.find(" refused: ") + 10));
  std::sort(reasons.begin(), reasons.end());
  std::vector<std::string> want = {
      "it cannot be read: Too many levels of symbolic links (kept as " + top.dir() +
          "/loop.qzxr.refused)",
      "it is empty (kept as " + top.dir() + "/empty.qzxr.refused)",
      "it is not a file (kept as " + top.dir() + "/fifo.qzxr.refused)",
      "it is not a file (kept as " + top.dir() + "/folder.qzxr.refused)",
      "it is of version 2 (this qzx reads version 1) (kept as " + top.dir() +
          "/version.qzxr.refused)",
      "it is truncated (kept as " + top.dir() + "/short.qzxr.refused)",
  };
  EXPECT_EQ(reasons, want);
  EXPECT_FALSE(fs::exists(top.dir() + "/4242-18a3f0c2b.tmp"));
  for (const char* foreign : {"dead.tmp", "12.tmp", "-ab.tmp", "12-xyz.tmp"})
    EXPECT_TRUE(fs::exists(top.dir() + "/" + foreign)) << foreign;
  EXPECT_TRUE(fs::exists(running.copy_path().substr(0, running.copy_path().size() - 5) + ".tmp"));
  refusals.clear();
  found.clear();
  recovery::store again(top.dir());
  EXPECT_EQ(again.orphans(&refusals).size(), 1u);
  EXPECT_TRUE(refusals.empty());
}

// Damage past the heading shows when the copy is claimed: refused then.
TEST(RecoveryStore, ACopyDamagedPastItsHeadingIsRefusedWhenClaimed) {
  state_dir top;
  ASSERT_TRUE(fs::create_directories(top.dir()));
  std::vector<uint8_t> flipped = sample_file();
  flipped[flipped.size() - 20] ^= 1;
  harness::write_file(top.dir() + "/flipped.qzxr", std::string(flipped.begin(), flipped.end()));
  recovery::store s(top.dir());
  std::vector<std::string> refusals;
  std::vector<recovery::orphan> found = s.orphans(&refusals);
  ASSERT_EQ(found.size(), 1u);
  auto state = std::make_unique<session_state>();
  EXPECT_FALSE(s.claim(found[0], state.get(), &refusals));
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_NE(refusals[0].find("flipped.qzxr refused: its settings are damaged"), std::string::npos);
  EXPECT_TRUE(fs::exists(top.dir() + "/flipped.qzxr.refused"));
  EXPECT_FALSE(fs::exists(top.dir() + "/flipped.qzxr"));
}

// Many copies: each is read as far as its heading, one at a time, so none is
// refused for want of descriptors however few the process may open.
TEST(RecoveryStore, ManyCopiesAreListedWithFewDescriptors) {
  state_dir top;
  std::string error;
  std::string first;
  {
    recovery::store ended(top.dir());
    ASSERT_TRUE(ended.write(sample_file(), &error)) << error;
    first = ended.copy_path();
  }
  for (int i = 0; i < 300; i++)
    fs::create_hard_link(first, top.dir() + "/" + std::to_string(1000 + i) + "-1.qzxr");
  rlimit was{};
  getrlimit(RLIMIT_NOFILE, &was);
  rlimit few = was;
  few.rlim_cur = 40;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  std::vector<std::string> refusals;
  std::vector<recovery::orphan> found;
  {
    recovery::store s(top.dir());
    found = s.orphans(&refusals);
    setrlimit(RLIMIT_NOFILE, &was);
  }
  EXPECT_EQ(found.size(), 301u);
  EXPECT_TRUE(refusals.empty()) << refusals[0];
  for (const std::string& n : top.names()) EXPECT_EQ(n.find(".refused"), std::string::npos) << n;
}

TEST(RecoveryStore, UnreadableCopyIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000 (the loop case covers it)";
  state_dir top;
  ASSERT_TRUE(fs::create_directories(top.dir()));
  std::vector<uint8_t> good = sample_file();
  harness::write_file(top.dir() + "/locked.qzxr", std::string(good.begin(), good.end()));
  chmod((top.dir() + "/locked.qzxr").c_str(), 0);
  recovery::store s(top.dir());
  std::vector<std::string> refusals;
  EXPECT_TRUE(s.orphans(&refusals).empty());
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_NE(refusals[0].find("it cannot be read: Permission denied"), std::string::npos);
}

TEST(RecoveryStore, UnusableDirectoryMeansNoCopiesAndSaysWhy) {
  state_dir top;
  harness::write_file(top.path + "/file", "not a directory");
  recovery::store s(top.path + "/file/qzx");
  EXPECT_FALSE(s.usable());
  EXPECT_EQ(s.problem(), "cannot use " + top.path + "/file/qzx: Not a directory");
  std::string error;
  EXPECT_FALSE(s.write(sample_file(), &error));
  std::vector<std::string> refusals;
  EXPECT_TRUE(s.orphans(&refusals).empty());
  EXPECT_EQ(recovery::store("").problem(),
            "no state directory (neither XDG_STATE_HOME nor HOME is set)");
}

TEST(RecoveryStore, DefaultDirectory) {
  setenv("XDG_STATE_HOME", "/x/state", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(recovery::default_dir(), "/x/state/qzx");
  setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  EXPECT_EQ(recovery::default_dir(), "/home/someone/.local/state/qzx");
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(recovery::default_dir(), "/home/someone/.local/state/qzx");
}

}  // namespace

// The editor's own start-up on a fresh machine, scripted keys on its clock,
// page comparisons, and throw-away host directories for tests.
#include "support/harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/keyboard.h"
#include "base/state.h"
#include "graphics/graphics.h"
#include "platform/dos.h"
#include "platform/dos_host.h"
#include "shell/main_screen.h"
#include "shell/program.h"
#include "shell/session.h"

namespace harness {

namespace {

// Drives editor routines on a virtual clock counted in nanoseconds. Keys are scheduled as events
// before a routine is called, and they arrive while that routine lets the clock advance. An exit
// from the editor, or a missed deadline, comes out as pc::program_exit and is turned into a test
// failure. The rest compares whole pages and manages temporary files.
constexpr pc::ns_t ms = 1'000'000;

// The BIOS keeps the buffer's head pointer at 0x41A and its tail at 0x41C, both 16-bit; the buffer
// is empty when they are equal.
bool bios_buffer_empty() {
  const uint8_t* m = pc::conventional_memory();
  return m[0x41A] == m[0x41C] && m[0x41B] == m[0x41D];
}

// Taps Esc whenever the BIOS keyboard buffer is empty while `active`, so the
// title wait (which flushes the buffer first) ends as soon as it starts.
void title_key(std::shared_ptr<bool> active) {
  // Ends the chain: a call that finds the flag cleared schedules no further one. The shared
  // pointer keeps the flag alive for a call still pending after boot has returned.
  if (!*active) return;
  if (bios_buffer_empty()) {
    pc::key_event(sc_esc, false, true);
    pc::schedule(pc::now() + 2 * ms, [] { pc::key_event(sc_esc, false, false); });
  }
  // Later than the release at 2 ms, so Esc is up again before another press can follow.
  pc::schedule(pc::now() + 5 * ms, [active] { title_key(active); });
}

}  // namespace

std::string font_dir_host() { return QZX_BUILD_FONT_DIR; }

::testing::AssertionResult boot(bool main_screen, uint32_t memory_kb) {
  session s;
  s.machine.memory_kb = memory_kb;
  std::string fonts = font_dir_host();
  s.font_dir_host = fonts.c_str();
  if (int status = session_begin(s); status != session_ready)
    return ::testing::AssertionFailure()
           << "the editor could not be given " << fonts << " (status " << status << ")";

  auto active = std::make_shared<bool>(true);
  // Scheduled before qzx_start, which does not return until its title wait has been ended by a
  // key.
  pc::schedule(pc::now(), [active] { title_key(active); });
  try {
    qzx_start();
  } catch (const pc::program_exit& e) {
    return ::testing::AssertionFailure()
           << "the interface files did not load (status " << e.status << ") from " << font_dir;
  }
  *active = false;
  // Let the last Esc go up, then drop its character.
  pc::run_until(pc::now() + 10 * ms);
  flush_keyboard();
  if (main_screen) draw_main_screen();
  return ::testing::AssertionSuccess();
}

pc::ns_t keys(const std::string& lines, uint32_t delay_ms) {
  replay::script s;
  std::string error;
  // A bad script schedules nothing and gives the current time as its end, so a routine called
  // afterwards gets no keys from it.
  if (!replay::parse(lines, &s, &error)) {
    ADD_FAILURE() << "bad key script: " << error;
    return pc::now();
  }
  pc::ns_t start = pc::now() + pc::ns_t(delay_ms) * ms;
  replay::schedule(s, start, false);
  return start + s.length;
}

pc::ns_t run_with_keys(const std::string& lines, const std::function<void()>& routine,
                       const char* what, uint32_t delay_ms) {
  pc::ns_t end = keys(lines, delay_ms);
  run_until_returns(end, routine, what);
  return end;
}

void run_until_returns(pc::ns_t keys_end, const std::function<void()>& routine, const char* what) {
  // Shared with the deadline event, which can come due long after this function has returned; the
  // cleared flag then keeps it from throwing into other code.
  auto running = std::make_shared<bool>(true);
  pc::schedule(keys_end + 60'000 * ms, [running] {
    // Thrown from inside the event, so it unwinds the waiting routine up to the catch below.
    if (*running) throw pc::program_exit{-1};
  });
  try {
    routine();
  } catch (const pc::program_exit&) {
    // Also reached when the routine ends the program by itself.
    ADD_FAILURE() << what << " did not return";
  }
  *running = false;
}

std::string times(int n, const std::string& line) {
  std::string s;
  for (int k = 0; k < n; k++) s += line + "\n";
  return s;
}

void exhaust_memory() {
  // Overwritten by each allocation; the blocks are not freed here. The loop asks for all but 4
  // paragraphs of the largest block, for example 96 of 100, and repeats until no block is larger
  // than 4.
  uint16_t seg;
  while (dos::largest_free_block() > 4) dos::alloc(uint16_t(dos::largest_free_block() - 4), &seg);
}

page_image snapshot(int page) {
  page_image p(320 * 200);
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) p[y * 320 + x] = pc::page_pixel(page, x, y);
  return p;
}

::testing::AssertionResult same_page(const page_image& shown, const page_image& want) {
  // Checked first because the loop uses one index for both pages.
  if (shown.size() != want.size())
    return ::testing::AssertionFailure()
           << "pages of " << shown.size() << " and " << want.size() << " pixels";
  size_t count = 0, first = 0;
  // An inside-out box, so the first differing pixel sets all four sides.
  int x1 = 320, y1 = 200, x2 = -1, y2 = -1;
  for (size_t i = 0; i < shown.size(); i++) {
    if (shown[i] == want[i]) continue;
    if (count++ == 0) first = i;
    // Undoes the row-major index: 645 is x 5, y 2.
    const int x = int(i % 320), y = int(i / 320);
    x1 = std::min(x1, x), x2 = std::max(x2, x);
    y1 = std::min(y1, y), y2 = std::max(y2, y);
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << count << " pixels differ, within (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2
         << "); the first at (" << first % 320 << ", " << first / 320 << ") is "
         << int(shown[first]) << ", expected " << int(want[first]);
}

int run(const std::string& script, const replay::options& opt) {
  std::string error;
  int status = replay::run(script, opt, &error);
  if (!error.empty()) std::fprintf(stderr, "replay: %s\n", error.c_str());
  return status;
}

temp_dir::temp_dir(bool enter) {
  // A name that fits 8.3, so DOS shows it as it is rather than under an alias
  // that depends on which sibling test directories exist at the moment.
  std::filesystem::path parent = std::filesystem::temp_directory_path() / "qzxtests";
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  std::string pattern = (parent / "T_XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer. On failure
  // path stays empty and the destructor removes nothing.
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot make a temporary directory";
    return;
  }
  path = pattern;
  if (enter) {
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path);
  }
}

temp_dir::~temp_dir() {
  std::error_code ec;
  // Goes back before removing, so the process is not left in a deleted directory. The error_code
  // forms keep the destructor from throwing.
  if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Flushing pushes out buffered bytes, so a failed open or write is noticed here.
  if (!out.flush()) ADD_FAILURE() << "cannot write " << path;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // A file that cannot be opened reads as an empty string, just like an empty file.
  if (in) s << in.rdbuf();
  return s.str();
}

}  // namespace harness

// Running the real editor code on a fresh emulated PC inside a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/replay/replay.h"
#include "platform/machine.h"

namespace harness {

// Host directory of this build's generated interface files.
std::string font_dir_host();

// Fresh machine and editor state (session_begin with this build's interface
// files), then the editor's own start-up routine, qzx_start (the title wait
// cut short by a key), and the main screen when `main_screen` is true. Says
// why when the editor could not be started: ASSERT_TRUE(harness::boot()).
[[nodiscard]] ::testing::AssertionResult boot(bool main_screen = true, uint32_t memory_kb = 400);

// Schedule script lines (the qzx-replay format) to start `delay_ms` from now;
// returns the virtual time at which they are done. A test then calls the
// editor routine that reads those keys.
pc::ns_t keys(const std::string& lines, uint32_t delay_ms = 0);

// Runs a routine that reads keys already scheduled to end at `keys_end`;
// fails the test instead of hanging when the routine has not returned a
// minute of virtual time after that (`what` names it in the failure).
void run_until_returns(pc::ns_t keys_end, const std::function<void()>& routine,
                       const char* what = "the routine");

// Runs a routine that reads keys, with `lines` scheduled from `delay_ms` on;
// fails the test instead of hanging when the routine has not returned a
// minute of virtual time after the keys (`what` names it in the failure).
// Returns when the keys are done.
pc::ns_t run_with_keys(const std::string& lines, const std::function<void()>& routine,
                       const char* what = "the routine", uint32_t delay_ms = 0);

// `line` n times, each ending in a newline (key scripts).
std::string times(int n, const std::string& line);

// Takes all free DOS memory but a few paragraphs (the "no memory" paths).
void exhaust_memory();

// A page as 320 x 200 pixel indices, row-major.
using page_image = std::vector<uint8_t>;
page_image snapshot(int page);

// Whole pages compared: on a difference the failure says how many pixels
// differ, their bounding box, and the first one (in row order) with both
// values. Used for every whole-page check.
::testing::AssertionResult same_page(const page_image& shown, const page_image& want);

// A whole run as qzx-replay does it (see replay::run).
int run(const std::string& script, const replay::options& opt = {});

// A fresh host directory for one test, removed with everything in it when the
// object goes; `enter` makes it the process's current directory (the DOS
// current directory) until then.
struct temp_dir {
  std::string path;
  explicit temp_dir(bool enter = true);
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

 private:
  std::string previous_;
};

// Write `bytes` to `path` (test fixtures).
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);

}  // namespace harness

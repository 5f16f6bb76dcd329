// Long runs of random keys through the whole editor, in a directory with
// sheets, damaged files and awkward names: every run must end normally
// (Alt+X or the end of the script), never in a crash; in the sanitizer build
// this also catches memory errors on paths nobody scripted.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "support/harness.h"

namespace {

std::string random_script(unsigned seed) {
  static const char* const keys[] = {
      "Esc", "Enter", "Space", "Tab", "Backspace", "Up", "Down", "Left", "Right",  "Home",
      "End", "PgUp",  "PgDn",  "Del", "F1",        "F2", "F3",   "F4",   "Minus",  "Equals",
      "A",   "B",     "C",     "E",   "K",         "L",  "M",    "N",    "O",      "P",
      "R",   "S",     "T",     "U",   "V",         "W",  "1",    "2",    "GreyUp", "GreyLeft"};
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  std::string s = "wait 3000\n";
  bool shift = false, alt = false;
  for (int i = 0; i < 400; i++) {
    int k = pick(int(std::size(keys)) + 2);
    if (k == int(std::size(keys))) {
      s += (shift ? "release" : "press") + std::string(" LShift\n");
      shift = !shift;
    } else if (k == int(std::size(keys)) + 1) {
      s += (alt ? "release" : "press") + std::string(" Alt\n");
      alt = !alt;
    } else {
      static const int holds[] = {20, 60, 120, 700};
      s += "tap " + std::string(keys[k]) + " " + std::to_string(holds[pick(4)]) + "\n";
    }
    if (pick(20) == 0) s += "wait " + std::to_string(10 + pick(2000)) + "\n";
  }
  return s;
}

TEST(RandomKeys, EveryRunEndsNormally) {
  harness::temp_dir dir;
  namespace fs = std::filesystem;
  fs::create_directory("sub");
  fs::create_directory("long directory name");
  harness::write_file("damaged.qzx", std::string(40000, 'x'));
  harness::write_file("short.pcx", std::string("\x0a\x05\x01\x08", 4) + std::string(200, '\xc5'));
  harness::write_file("long file name.pcx", std::string(3000, '\xff'));
  harness::write_file("sheet.qzx", std::string(64780, '\x07'));
  for (unsigned seed = 1; seed <= 12; seed++) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    int status = harness::run(random_script(seed));
    EXPECT_TRUE(status == 0 || status == 124) << "status " << status;
  }
}

}  // namespace

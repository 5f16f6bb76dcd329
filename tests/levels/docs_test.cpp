// The pages' words about themselves: a `"Section" above` (or below) in a page
// names a heading of that page which really stands above (or below) it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every "Title" above/below in `lines` whose title opens no heading on that
// side: `page:line: "Title" above`.
std::vector<std::string> wrong_directions(const std::string& page,
                                          const std::vector<std::string>& lines) {
  std::vector<std::pair<size_t, std::string>> headings;
  for (size_t i = 0; i < lines.size(); i++)
    if (lines[i].rfind("#", 0) == 0)
      headings.emplace_back(i, lines[i].substr(lines[i].find_first_not_of("# ")));
  std::vector<std::string> wrong;
  for (size_t i = 0; i < lines.size(); i++) {
    // Each quoted title directly followed by " above" or " below" (a plain scan:
    // std::regex trips GCC's uninitialised-use warning under the sanitizers).
    const std::string& line = lines[i];
    for (size_t open = line.find('"'); open != std::string::npos;) {
      const size_t close = line.find('"', open + 1);
      if (close == std::string::npos) break;
      const std::string title = line.substr(open + 1, close - open - 1);
      std::string side;
      for (const char* s : {"above", "below"})
        if (line.compare(close + 1, 1 + std::strlen(s), std::string(" ") + s) == 0) side = s;
      if (side.empty() || title.empty()) {
        open = line.find('"', close);
        continue;
      }
      bool named = false, right = false;
      for (const auto& [at, heading] : headings)
        if (heading.rfind(title, 0) == 0) {
          named = true;
          right = right || (side == "above" ? at < i : at > i);
        }
      if (named && !right)
        wrong.push_back(page + ":" + std::to_string(i + 1) + ": \"" + title + "\" " + side);
      open = line.find('"', close + 1);
    }
  }
  return wrong;
}

std::vector<std::string> read_lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Docs, ASectionNamedAboveOrBelowIsThere) {
  const fs::path root = QZX_SOURCE_DIR;
  std::vector<fs::path> pages = {root / "README.md"};
  for (const auto& e : fs::recursive_directory_iterator(root / "docs"))
    if (e.path().extension() == ".md") pages.push_back(e.path());
  std::string wrong;
  for (const fs::path& p : pages)
    for (const std::string& w : wrong_directions(fs::relative(p, root).string(), read_lines(p)))
      wrong += w + "\n";
  EXPECT_EQ(wrong, "");
  // The check itself, on a page of four lines.
  EXPECT_EQ(wrong_directions("t.md", {"# One", "see \"One\" above, \"Two\" above, \"Three\" below",
                                      "## Two", "see \"Two\" above"}),
            std::vector<std::string>{"t.md:2: \"Two\" above"});
}

}  // namespace

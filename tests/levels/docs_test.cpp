// The pages' words about themselves: a `"Section" above` (or below) in a page
// names a heading of that page which really stands above (or below) it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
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
  const std::regex ref("\"([^\"]+)\" (above|below)");
  std::vector<std::string> wrong;
  for (size_t i = 0; i < lines.size(); i++)
    for (std::sregex_iterator m(lines[i].begin(), lines[i].end(), ref), end; m != end; ++m) {
      const std::string title = (*m)[1], side = (*m)[2];
      bool named = false, right = false;
      for (const auto& [at, heading] : headings)
        if (heading.rfind(title, 0) == 0) {
          named = true;
          right = right || (side == "above" ? at < i : at > i);
        }
      if (named && !right)
        wrong.push_back(page + ":" + std::to_string(i + 1) + ": \"" + title + "\" " + side);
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

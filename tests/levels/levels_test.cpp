// The levels of the sources, as the table in docs/design.md gives them: every
// quoted include of a file under src/ or tools/ must name a file of its own
// level or of one that level may use. A wrong one is reported as
// `file:line: from -> to`. And the test folders mirror the source folders,
// and the build's one list of sources (cmake/sources.cmake) names every
// source file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct level {
  std::string name;
  std::vector<std::string> folders;  // relative to the root, ending in '/'
  std::set<std::string> uses;
};

// The words of a table cell written in backquotes.
std::vector<std::string> quoted(const std::string& cell) {
  std::vector<std::string> words;
  for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
    const size_t close = cell.find('`', open + 1);
    if (close == std::string::npos) break;
    words.push_back(cell.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return words;
}

// The name in a line `#include "name"` (blanks allowed around the #), or "".
std::string included(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || line[i] != '"') return "";
  const size_t end = line.find('"', i + 1);
  return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::stringstream in(row.substr(1));
  std::string cell;
  while (std::getline(in, cell, '|')) out.push_back(cell);
  return out;
}

// The table under the heading "## Levels": level | folders | holds | may use.
// Level and folder names are in backquotes; so are the levels in "may use".
std::vector<level> read_levels(const fs::path& doc, std::string* error) {
  std::ifstream in(doc);
  std::vector<level> levels;
  std::string line;
  bool in_section = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## Levels";
    if (!in_section || line.rfind("| `", 0) != 0) continue;
    const std::vector<std::string> c = cells(line);
    if (c.size() < 4) {
      *error = "a row of the level table has fewer than four columns: " + line;
      return {};
    }
    level l;
    const std::vector<std::string> name = quoted(c[0]);
    l.name = name.empty() ? "" : name[0];
    l.folders = quoted(c[1]);
    for (const std::string& u : quoted(c[3])) l.uses.insert(u);
    levels.push_back(l);
  }
  if (levels.empty()) *error = "no level table in " + doc.string();
  return levels;
}

// The level whose folder holds `path` (relative to the root, '/'-separated);
// the longest folder wins, so src/frontend/sdl/ is not src/frontend/.
const level* level_of(const std::vector<level>& levels, const std::string& path) {
  const level* found = nullptr;
  size_t best = 0;
  for (const level& l : levels)
    for (const std::string& f : l.folders)
      if (path.rfind(f, 0) == 0 && f.size() > best) {
        found = &l;
        best = f.size();
      }
  return found;
}

// One include of a level's file: where it stands and which level it names.
struct include_edge {
  std::string place;  // "file:line"
  const level* from;  // nullptr: the file is in no level
  const level* to;
};

// Every include under `root` of a file of another level. Includes are
// resolved next to the including file first, then from src/ and tools/ (the
// build's include folders); one that names no level's file (a system or
// generated header) is not a level's business.
std::vector<include_edge> include_edges(const fs::path& root, const std::vector<level>& levels) {
  std::vector<include_edge> edges;
  std::vector<fs::path> files;
  for (const char* top : {"src", "tools"}) {
    if (!fs::is_directory(root / top)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string rel = fs::relative(file, root).generic_string();
    const level* from = level_of(levels, rel);
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); n++) {
      const std::string name = included(line);
      if (name.empty()) continue;
      fs::path target = file.parent_path() / name;
      if (!fs::exists(target)) target = root / "src" / name;
      if (!fs::exists(target)) target = root / "tools" / name;
      if (!fs::exists(target)) continue;
      const level* to =
          level_of(levels, fs::relative(target, root).lexically_normal().generic_string());
      if (to != nullptr && to != from) edges.push_back({rel + ":" + std::to_string(n), from, to});
    }
  }
  return edges;
}

// Every include that points up or sideways, as "file:line: from -> to".
std::vector<std::string> wrong_includes(const fs::path& root, const std::vector<level>& levels) {
  std::vector<std::string> wrong;
  for (const include_edge& e : include_edges(root, levels))
    if (e.from == nullptr || e.from->uses.count(e.to->name) == 0)
      wrong.push_back(e.place + ": " + (e.from ? e.from->name : "?") + " -> " + e.to->name);
  return wrong;
}

// Every level the table lets a level use that none of its files includes, as
// "level: used".
std::vector<std::string> unused_uses(const fs::path& root, const std::vector<level>& levels) {
  std::set<std::pair<std::string, std::string>> used;
  for (const include_edge& e : include_edges(root, levels))
    if (e.from != nullptr) used.insert({e.from->name, e.to->name});
  std::vector<std::string> unused;
  for (const level& l : levels)
    for (const std::string& u : l.uses)
      if (used.count({l.name, u}) == 0) unused.push_back(l.name + ": " + u);
  return unused;
}

// The editor's levels as the build makes them: every call
// `qzx_level(qzx_NAME sources... USES qzx_A qzx_B)` in `cmake_lists`, as
// NAME -> {A, B}.
std::map<std::string, std::set<std::string>> built_levels(const fs::path& cmake_lists) {
  std::ifstream in(cmake_lists);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<std::string, std::set<std::string>> built;
  const std::string call = "\nqzx_level(";
  for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
    std::stringstream words(text.substr(at + call.size(), text.find(')', at) - at - call.size()));
    std::string name, word;
    words >> name;
    std::set<std::string>* uses = nullptr;
    while (words >> word)
      if (word == "USES")
        uses = &built[name.substr(4)];
      else if (uses != nullptr)
        uses->insert(word.substr(4));
    built[name.substr(4)];
  }
  return built;
}

// Folders of tests/ that test the whole program or serve the other folders,
// and so mirror no source folder (docs/design.md, "Layout").
const std::set<std::string> not_mirrors = {"differential", "e2e", "fuzz", "levels", "support"};

// Every folder of `root`/tests holding files whose path under tests/ is no
// folder under src/ (tests/cell/ must have src/cell/), as "tests/path".
std::vector<std::string> folders_without_source(const fs::path& root) {
  std::vector<std::string> wrong;
  const fs::path tests = root / "tests";
  for (auto e = fs::recursive_directory_iterator(tests); e != fs::recursive_directory_iterator();
       ++e) {
    if (!e->is_directory()) continue;
    if (e->path().filename() ==
        "__pycache__") {  // Python's compiled imports, not a folder of tests
      e.disable_recursion_pending();
      continue;
    }
    const fs::path rel = fs::relative(e->path(), tests);
    if (not_mirrors.count(rel.begin()->string()) != 0) {
      e.disable_recursion_pending();
      continue;
    }
    const auto files = fs::directory_iterator(e->path());
    const bool holds_files =
        std::any_of(fs::begin(files), fs::end(files),
                    [](const fs::directory_entry& f) { return f.is_regular_file(); });
    if (holds_files && !fs::is_directory(root / "src" / rel))
      wrong.push_back("tests/" + rel.generic_string());
  }
  std::sort(wrong.begin(), wrong.end());
  return wrong;
}

// The files cmake/sources.cmake names (every word ending in .cpp), with a
// host's part `${QZX_HOST}` read as each host.
std::set<std::string> listed_sources(const fs::path& sources_cmake) {
  std::ifstream in(sources_cmake);
  std::set<std::string> listed;
  for (std::string line; std::getline(in, line);) {
    if (line.find('#') != std::string::npos) line.erase(line.find('#'));
    std::istringstream words(line);
    for (std::string w; words >> w;) {
      while (!w.empty() && w.back() == ')') w.pop_back();
      if (w.size() < 4 || w.compare(w.size() - 4, 4, ".cpp") != 0) continue;
      const size_t host = w.find("${QZX_HOST}");
      if (host == std::string::npos) {
        listed.insert(w);
        continue;
      }
      for (const char* h : {"posix", "win32"}) listed.insert(std::string(w).replace(host, 11, h));
    }
  }
  return listed;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The tree and its level table in docs/design.md.
class Levels : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    levels = read_levels(root / "docs/design.md", &error);
    ASSERT_TRUE(error.empty()) << error;
  }
  const fs::path root = QZX_SOURCE_DIR;
  std::vector<level> levels;
};

TEST_F(Levels, EveryIncludePointsDownwards) {
  const std::vector<std::string> wrong = wrong_includes(root, levels);
  EXPECT_TRUE(wrong.empty()) << joined(wrong);
}

TEST_F(Levels, EveryUseInTheTableIsAnInclude) {
  const std::vector<std::string> unused = unused_uses(root, levels);
  EXPECT_TRUE(unused.empty()) << "levels in \"may use\" that no file of the level includes:\n"
                              << joined(unused);
}

// Each level of the editor is a library linked to exactly the levels it uses.
TEST_F(Levels, EachLibraryLinksTheLevelsItUses) {
  const std::map<std::string, std::set<std::string>> built = built_levels(root / "CMakeLists.txt");
  EXPECT_EQ(built.size(), 8u);  // platform to shell
  for (const auto& [name, links] : built) {
    const auto l =
        std::find_if(levels.begin(), levels.end(), [&](const level& x) { return x.name == name; });
    ASSERT_NE(l, levels.end()) << "qzx_" << name << " is no level of docs/design.md";
    EXPECT_EQ(links, l->uses) << "qzx_" << name;
  }
}

TEST_F(Levels, EverySourceFolderHasALevel) {
  for (const auto& e : fs::recursive_directory_iterator(root / "src")) {
    if (!e.is_regular_file()) continue;
    const std::string rel = fs::relative(e.path(), root).generic_string();
    EXPECT_NE(level_of(levels, rel), nullptr) << rel << " is in no level of docs/design.md";
  }
}

TEST_F(Levels, EveryTestFolderHasItsSourceFolder) {
  const std::vector<std::string> wrong = folders_without_source(root);
  EXPECT_TRUE(wrong.empty()) << "test folders without a source folder of the same path:\n"
                             << joined(wrong);
}

// Every source file of src/ is in the one list of sources all three builds
// (native, Windows, browser) take, and every file listed is there.
TEST_F(Levels, TheBuildListsEverySourceFile) {
  std::set<std::string> listed = listed_sources(root / "cmake/sources.cmake");
  for (const auto& e : fs::recursive_directory_iterator(root / "src")) {
    if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
    const std::string rel = fs::relative(e.path(), root).generic_string();
    EXPECT_EQ(listed.erase(rel), 1u) << rel << " is in no list of cmake/sources.cmake";
  }
  for (const std::string& f : listed)
    if (f.rfind("src/", 0) == 0)
      ADD_FAILURE() << "cmake/sources.cmake lists " << f << ", not there";
    else
      EXPECT_TRUE(fs::exists(root / f)) << "cmake/sources.cmake lists " << f << ", not there";
}

// The fixture's own table and tree: one include up, one sideways, the rest
// allowed (same level, a level below, a header outside every level); high
// may use side but includes none of it.
TEST_F(Levels, AWrongIncludeIsReportedWithItsPlace) {
  const fs::path fixture = root / "tests/levels/fixture";
  std::string error;
  const std::vector<level> table = read_levels(fixture / "levels.md", &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(joined(wrong_includes(fixture, table)),
            "src/low/wrong.cpp:2: low -> high\n"
            "src/side/wrong.cpp:3: side -> mid\n");
  EXPECT_EQ(joined(unused_uses(fixture, table)), "high: side\n");
}

// The fixture's tests/: low/ and mid/deep/ mirror source folders, support/
// need not, stray/ and mid/stray/ have none.
TEST_F(Levels, ATestFolderWithoutItsSourceFolderIsReported) {
  EXPECT_EQ(joined(folders_without_source(root / "tests/levels/fixture")),
            "tests/mid/stray\n"
            "tests/stray\n");
}

}  // namespace

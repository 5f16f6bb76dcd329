// A fresh machine and a fresh host directory, made the current directory,
// for the DOS tests; plus small helpers for host fixtures and searches.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/machine.h"

class DosTest : public ::testing::Test {
 protected:
  std::string dir;  // the temporary host directory, without a trailing slash

  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previous_ = cwd;
    char tmpl[] = "/tmp/qzxdos_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    pc::machine_reset({});
  }

  void TearDown() override {
    pc::machine_reset({});  // closes every handle
    EXPECT_EQ(::chdir(previous_.c_str()), 0);
    std::error_code ec;
    for (auto& p : std::filesystem::recursive_directory_iterator(dir, ec))
      std::filesystem::permissions(p.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir, ec);
  }

  std::string host(const std::string& rel) const { return dir + "/" + rel; }

  void put(const std::string& rel, const std::string& bytes) const {
    std::ofstream(host(rel), std::ios::binary) << bytes;
  }
  std::string get(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void mkdir(const std::string& rel) const { ASSERT_EQ(::mkdir(host(rel).c_str(), 0755), 0); }
  void make_read_only(const std::string& rel) const {
    ASSERT_EQ(::chmod(host(rel).c_str(), 0444), 0);
  }

  // The host names in a host directory, sorted.
  std::vector<std::string> host_names(const std::string& rel = ".") const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(host(rel)))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Every entry of a search as "NAME/attrib in hex"; the error of find_first
  // alone when it fails.
  static std::vector<std::string> find_all(const char* pattern, uint8_t mask) {
    std::vector<std::string> out;
    dos::find_t f{};
    int rc = dos::find_first(pattern, mask, &f);
    if (rc != dos::ok) return {"error " + std::to_string(rc)};
    do {
      char attr[8];
      std::snprintf(attr, sizeof attr, "/%02X", f.attrib);
      out.push_back(std::string(f.name) + attr);
    } while ((rc = dos::find_next(&f)) == dos::ok);
    EXPECT_EQ(rc, dos::err_no_more_files);
    return out;
  }

  // Reads a whole DOS file; "error N" when it cannot be opened.
  static std::string dos_read(const char* path) {
    int h;
    int rc = dos::open(path, 0, &h);
    if (rc != dos::ok) return "error " + std::to_string(rc);
    std::string out;
    char buf[256];
    uint16_t got;
    while (dos::read(h, buf, sizeof buf, &got) == dos::ok && got) out.append(buf, got);
    dos::close(h);
    return out;
  }

 private:
  std::string previous_;
};

using Strings = std::vector<std::string>;

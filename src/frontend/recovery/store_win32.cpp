// The recovery store on Windows: not there yet. The window runs as
// elsewhere, but keeps no recovery copies and offers none: the store says so
// (problem()) and writes nothing. (store_posix.cpp's locks, flushes and state
// directory are POSIX ones.)
#include <fstream>
#include <iterator>

#include "frontend/recovery/store.h"

namespace recovery {

std::string default_dir() { return ""; }

orphan::orphan(orphan&& o) noexcept
    : name(std::move(o.name)), path(std::move(o.path)), heading(o.heading), lock_fd(o.lock_fd) {
  o.lock_fd = -1;
}

orphan& orphan::operator=(orphan&& o) noexcept {
  name = std::move(o.name);
  path = std::move(o.path);
  heading = o.heading;
  lock_fd = o.lock_fd;
  o.lock_fd = -1;
  return *this;
}

orphan::~orphan() = default;

store::store(const std::string& dir) : dir_(dir) {
  problem_ = "recovery copies are not kept on Windows";
}

store::~store() = default;

std::vector<orphan> store::orphans(std::vector<std::string>*) { return {}; }

bool store::claim(orphan&, session_state*, std::vector<std::string>*) { return false; }

void store::release(orphan&) {}

void store::discard(orphan&) {}

void store::refuse(const std::string&, const std::string&, std::vector<std::string>*) {}

bool store::write(const std::vector<uint8_t>&, std::string* error) {
  *error = problem_;
  return false;
}

void store::remove() {}

std::string load(const std::string& path, session_state*, copy_heading*) {
  return "recovery copies are not read on Windows (" + path + ")";
}

}  // namespace recovery

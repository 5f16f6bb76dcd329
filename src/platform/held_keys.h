// The host keys a front end has passed down to the PC and not yet released:
// a release whose press went elsewhere (before focus came) is dropped, and a
// lost focus releases whatever is still held, since those keys would never
// see their release.
#pragma once

#include <cstdint>

namespace pc {

class held_keys {
 public:
  // False for a release of a key that is not held: the PC must not see it.
  bool change(uint8_t code, bool extended, bool down) {
    bool& held = held_[extended][code & 0x7F];
    if (!down && !held) return false;
    held = down;
    return true;
  }
  bool any() const {
    for (const auto& side : held_)
      for (bool held : side)
        if (held) return true;
    return false;
  }
  // Calls release(code, extended) for each held key; none is held after.
  template <class F>
  void release_all(F release) {
    for (int ext = 0; ext < 2; ext++)
      for (int code = 0; code < 128; code++)
        if (held_[ext][code]) {
          held_[ext][code] = false;
          release(uint8_t(code), ext != 0);
        }
  }

 private:
  bool held_[2][128] = {};  // by [extended][code]
};

}  // namespace pc

#include "frontend/history/undo_history.h"

#include <cstring>

// The browser build keeps the runs as they are (it links no zlib).
#if QZX_HISTORY_DEFLATE
#include <zlib.h>
#endif

namespace history {

namespace {

// Differing bytes closer than this share one run (a run costs its heading).
constexpr size_t join_gap = 8;
constexpr int looks_after_key = 3;

void put_number(std::vector<uint8_t>& out, size_t v) {
  while (v >= 0x80) {
    out.push_back(uint8_t(v | 0x80));
    v >>= 7;
  }
  out.push_back(uint8_t(v));
}

size_t get_number(const uint8_t*& p) {
  size_t v = 0;
  for (int shift = 0;; shift += 7) {
    uint8_t b = *p++;
    v |= size_t(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
}

// The first index from i on where a and b differ, or n.
size_t next_difference(const uint8_t* a, const uint8_t* b, size_t i, size_t n) {
  while (i + 8 <= n) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
    i += 8;
  }
  while (i < n && a[i] == b[i]) i++;
  return i;
}

bool is_modifier(uint8_t code) {
  return code == 0x2A || code == 0x36 || code == 0x1D || code == 0x38;
}

}  // namespace

delta delta::between(const uint8_t* a, const uint8_t* b, size_t n) {
  delta d;
  std::vector<uint8_t>& out = d.data_;
  size_t end = 0;  // of the last run
  for (size_t i = next_difference(a, b, 0, n); i < n;) {
    // The run goes on while the next difference is near.
    size_t j = i + 1;
    for (;;) {
      while (j < n && a[j] != b[j]) j++;
      size_t next = next_difference(a, b, j, n);
      if (next >= n || next - j > join_gap) break;
      j = next;
    }
    put_number(out, i - end);
    put_number(out, j - i);
    for (size_t k = i; k < j; k++) out.push_back(uint8_t(a[k] ^ b[k]));
    end = j;
    i = next_difference(a, b, j, n);
  }
#if QZX_HISTORY_DEFLATE
  // Runs larger than this are deflated (a loaded sheet, a cleared page).
  constexpr size_t deflate_from = 4096;
  if (out.size() > deflate_from) {
    uLongf packed_size = compressBound(uLong(out.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, out.data(), uLong(out.size()), 1) == Z_OK &&
        packed_size < out.size()) {
      packed.resize(packed_size);
      d.plain_size_ = uint32_t(out.size());
      d.deflated_ = true;
      out.swap(packed);
    }
  }
#endif
  out.shrink_to_fit();
  return d;
}

void delta::apply(uint8_t* state, size_t n) const {
  std::vector<uint8_t> plain;
  const std::vector<uint8_t>* runs = &data_;
#if QZX_HISTORY_DEFLATE
  if (deflated_) {
    plain.resize(plain_size_);
    uLongf size = plain_size_;
    if (uncompress(plain.data(), &size, data_.data(), uLong(data_.size())) != Z_OK ||
        size != plain_size_)
      return;  // cannot happen with our own data; leave the state as it is
    runs = &plain;
  }
#endif
  const uint8_t* p = runs->data();
  const uint8_t* stop = p + runs->size();
  size_t at = 0;
  while (p < stop) {
    at += get_number(p);
    size_t len = get_number(p);
    for (size_t k = 0; k < len && at < n; k++) state[at++] ^= *p++;
  }
}

undo_history::undo_history(size_t state_size, size_t budget_bytes)
    : size_(state_size), budget_(budget_bytes), cur_(state_size), look_(state_size) {}

void undo_history::key(uint8_t code, bool extended, bool down) {
  bool& is_down = down_[extended][code & 0x7F];
  if (down && !is_down) {
    fresh_ = true;
    if (!is_modifier(code)) held_++;
  } else if (!down && is_down && !is_modifier(code)) {
    held_--;
  }
  is_down = down;
  looks_left_ = looks_after_key;
}

bool undo_history::wants_rest() const {
  return levels_.empty() || !asked_.empty() || looks_left_ > 0 || held_ > 0;
}

size_t undo_history::bytes_of(const std::vector<delta>& ds) const {
  size_t n = 0;
  for (const delta& d : ds) n += d.bytes();
  return n;
}

void undo_history::drop_redo(level& l) {
  stored_ -= bytes_of(l.redo);
  l.redo.clear();
}

void undo_history::push(level& l, delta d) {
  drop_redo(l);
  stored_ += d.bytes();
  l.undo.push_back(std::move(d));
  keep_within_budget();
}

// The oldest steps go first, those of the main place before the nested
// place's.
void undo_history::keep_within_budget() {
  for (level& l : levels_) {
    size_t drop = 0, freed = 0;
    while (stored_ - freed > budget_ && drop + 1 < l.undo.size()) freed += l.undo[drop++].bytes();
    l.undo.erase(l.undo.begin(), l.undo.begin() + long(drop));
    stored_ -= freed;
  }
}

void undo_history::take_change(level& l) {
  if (std::memcmp(cur_.data(), look_.data(), size_) == 0) {
    if (looks_left_ > 0) looks_left_--;
    if (looks_left_ == 0 && held_ == 0) fresh_ = false;
    return;
  }
  looks_left_ = looks_after_key;
  if (fresh_ || !merge_ok_ || l.undo.empty()) {
    push(l, delta::between(cur_.data(), look_.data(), size_));
    fresh_ = false;
    merge_ok_ = true;
  } else {
    // A held key's repeats (or a release) went on with the last step.
    delta& top = l.undo.back();
    std::vector<uint8_t> before = cur_;
    top.apply(before.data(), size_);
    stored_ -= top.bytes();
    top = delta::between(before.data(), look_.data(), size_);
    stored_ += top.bytes();
    if (top.empty()) l.undo.pop_back();  // back where the step began
  }
  cur_.swap(look_);
}

std::vector<outcome> undo_history::rest(int16_t where, source& src) {
  if (levels_.empty()) {
    src.read(where, cur_.data());
    levels_.push_back({where, {}, {}});
  } else {
    src.read(where, look_.data());
    if (where == levels_.back().where) {
      take_change(levels_.back());
    } else if (where == nested_place && levels_.size() == 1) {
      // Entered the nested place: its steps start from here.
      outer_ = cur_;
      cur_.swap(look_);
      levels_.push_back({where, {}, {}});
      fresh_ = false;
      looks_left_ = looks_after_key;
    } else if (levels_.size() > 1) {
      // Back on the main place: the visit is one step.
      level& inner = levels_.back();
      stored_ -= bytes_of(inner.undo) + bytes_of(inner.redo);
      levels_.pop_back();
      cur_.swap(outer_);
      outer_.clear();
      fresh_ = true;
      take_change(levels_.back());
    } else {
      // A place the history does not know: it starts again from here.
      stored_ = 0;
      levels_.assign(1, {where, {}, {}});
      cur_.swap(look_);
    }
  }
  std::vector<outcome> done;
  bool moved = false;
  level& l = levels_.back();
  for (bool redo : asked_) {
    std::vector<delta>& from = redo ? l.redo : l.undo;
    std::vector<delta>& to = redo ? l.undo : l.redo;
    if (from.empty()) {
      done.push_back(redo ? outcome::nothing_to_redo : outcome::nothing_to_undo);
      continue;
    }
    from.back().apply(cur_.data(), size_);
    to.push_back(std::move(from.back()));
    from.pop_back();
    done.push_back(redo ? outcome::redone : outcome::undone);
    moved = true;
  }
  asked_.clear();
  if (moved) {
    src.write(cur_.data());
    merge_ok_ = false;
  }
  return done;
}

}  // namespace history

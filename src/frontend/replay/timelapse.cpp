// The time-lapse of a run as an animated GIF, written frame by frame through
// giflib so that an hour's session never sits in memory: each frame after
// the first holds only the rectangle that changed, drawn over the one
// before, in the first frame's colours or, where those do not have them, a
// table of its own.
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "frontend/replay/frames.h"
#include "frontend/replay/replay.h"

namespace replay {

namespace {

constexpr pc::ns_t cs = 10'000'000;  // GIF delays are in hundredths of a second
constexpr pc::ns_t longest_pause = 1'000'000'000;
constexpr pc::ns_t last_frame_held = 2'000'000'000;

struct rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
};

// The rectangle where two frames differ (all of `b` when `a` is empty).
rect changed(const frame& a, const frame& b) {
  if (a.empty()) return {0, 0, frame_width, frame_height};
  rect r{frame_width, frame_height, 0, 0};
  for (int y = 0; y < frame_height; y++)
    for (int x = 0; x < frame_width; x++) {
      size_t i = size_t(y) * frame_width + size_t(x);
      if (a[i] == b[i]) continue;
      r.x0 = std::min(r.x0, x);
      r.y0 = std::min(r.y0, y);
      r.x1 = std::max(r.x1, x + 1);
      r.y1 = std::max(r.y1, y + 1);
    }
  return r;
}

using colour_table = std::unordered_map<uint32_t, uint8_t>;  // 0xRRGGBB -> entry

class gif_sink : public frame_sink {
 public:
  gif_sink(std::string file, int scale) : file_(std::move(file)), scale_(scale) {}
  ~gif_sink() override {
    if (gif_) EGifCloseFile(gif_, nullptr);
    if (!temp_.empty()) std::remove(temp_.c_str());
  }
  gif_sink(const gif_sink&) = delete;
  gif_sink& operator=(const gif_sink&) = delete;

  bool add(const frame& picture, pc::ns_t at) override {
    if (!pending_.empty() && !write_pending(shown_time(at))) return false;
    pending_ = picture;
    pending_at_ = at;
    return true;
  }

  bool finish(pc::ns_t) override {
    if (pending_.empty()) {
      error_ = "no frames for " + file_ + ": the run never showed the main screen";
      return false;
    }
    if (!write_pending(shown_ + last_frame_held)) return false;
    GifFileType* g = gif_;
    gif_ = nullptr;
    int err = 0;
    if (EGifCloseFile(g, &err) != GIF_OK) return fail(GifErrorString(err));
    if (std::rename(temp_.c_str(), file_.c_str()) != 0) return fail(std::strerror(errno));
    temp_.clear();
    return true;
  }

 private:
  // Where a frame shown at virtual time `at` starts on the animation's clock.
  pc::ns_t shown_time(pc::ns_t at) const {
    return shown_ + std::min(at - pending_at_, longest_pause);
  }

  bool fail(const char* why) {
    error_ = "cannot write " + file_ + ": " + why;
    return false;
  }
  bool check(int status) { return status == GIF_OK || fail(GifErrorString(gif_->Error)); }

  bool open(const frame& first) {
    std::filesystem::path target = replay::path_of(file_);
    std::string pattern = replay::utf8_of(target.parent_path() /
                                          ("." + replay::utf8_of(target.filename()) + ".XXXXXX"));
    int fd = mkstemp(pattern.data());
    if (fd < 0) return fail(std::strerror(errno));
    temp_ = pattern;
    mode_t mask = umask(0);  // as a file made by open() would be
    umask(mask);
    std::error_code ignored;  // (through the path: every host has that)
    std::filesystem::permissions(pattern, std::filesystem::perms(0666 & ~mask), ignored);
    int err = 0;
    gif_ = EGifOpenFileHandle(fd, &err);
    if (!gif_) {
      ::close(fd);
      return fail(GifErrorString(err));
    }
    // The global colours: those of the first frame, in the order they come.
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    if (!map) return fail("out of memory");
    for (uint32_t p : first) {
      if (global_.count(p)) continue;
      int k = int(global_.size());
      global_[p] = uint8_t(k);
      map->Colors[k] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
    }
    EGifSetGifVersion(gif_, true);
    bool ok =
        check(EGifPutScreenDesc(gif_, frame_width * scale_, frame_height * scale_, 8, 0, map));
    GifFreeMapObject(map);
    static const GifByteType loop[3] = {1, 0, 0};  // repeat forever
    return ok && check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE)) &&
           check(EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0")) &&
           check(EGifPutExtensionBlock(gif_, 3, loop)) && check(EGifPutExtensionTrailer(gif_));
  }

  // The pending frame, shown until `until` on the animation's clock: the
  // rectangle that changed, its unchanged pixels transparent where the
  // colour table has room for that.
  bool write_pending(pc::ns_t until) {
    if (!gif_ && !open(pending_)) return false;
    rect r = changed(written_, pending_);
    if (r.x1 <= r.x0) r = {0, 0, 1, 1};  // the same picture, held longer
    auto at = [&](int x, int y) { return size_t(y) * frame_width + size_t(x); };
    auto is_new = [&](size_t i) { return written_.empty() || written_[i] != pending_[i]; };
    // The colours of the changed pixels: in the global table, else a table of
    // their own; with a spare entry for the transparent pixels.
    colour_table local;
    bool in_global = true, full = false;
    for (int y = r.y0; y < r.y1; y++)
      for (int x = r.x0; x < r.x1; x++)
        if (size_t i = at(x, y); is_new(i)) {
          in_global = in_global && global_.count(pending_[i]);
          if (local.count(pending_[i])) continue;
          if (local.size() < 255)
            local.emplace(pending_[i], uint8_t(local.size()));
          else
            full = true;
        }
    const colour_table* colours = &global_;
    int transparent = NO_TRANSPARENT_COLOR;
    if (in_global && global_.size() < 256) {
      transparent = int(global_.size());
    } else if (!full) {
      colours = &local;
      transparent = int(local.size());
    } else {  // every colour changed: the rectangle whole, in the colours it has
      local.clear();
      for (int y = r.y0; y < r.y1; y++)
        for (int x = r.x0; x < r.x1; x++) local.emplace(pending_[at(x, y)], uint8_t(local.size()));
      bool all_global = true;
      for (const auto& c : local) all_global = all_global && global_.count(c.first);
      if (!all_global) colours = &local;
    }

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    // Rounded on the animation's clock, so that rounding never adds up.
    gcb.DelayTime = int((until + cs / 2) / cs - (shown_ + cs / 2) / cs);
    gcb.TransparentColor = transparent;
    GifByteType ext[4];
    size_t n = EGifGCBToExtension(&gcb, ext);
    if (!check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(n), ext))) return false;

    ColorMapObject* map = nullptr;
    if (colours == &local) {
      map = GifMakeMapObject(256, nullptr);
      if (!map) return fail("out of memory");
      for (const auto& [p, k] : local)
        map->Colors[k] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
    }
    int w = (r.x1 - r.x0) * scale_, h = (r.y1 - r.y0) * scale_;
    bool ok = check(EGifPutImageDesc(gif_, r.x0 * scale_, r.y0 * scale_, w, h, false, map));
    GifFreeMapObject(map);
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    for (int y = 0; ok && y < h; y++) {
      for (int x = 0; x < w; x++) {
        size_t i = at(r.x0 + x / scale_, r.y0 + y / scale_);
        line[size_t(x)] = transparent != NO_TRANSPARENT_COLOR && !is_new(i)
                              ? GifPixelType(transparent)
                              : colours->at(pending_[i]);
      }
      ok = check(EGifPutLine(gif_, line.data(), w));
    }
    written_ = pending_;
    shown_ = until;
    return ok;
  }

  std::string file_, temp_;
  int scale_;
  GifFileType* gif_ = nullptr;
  colour_table global_;
  frame written_, pending_;  // the picture on the animation so far; the next one
  pc::ns_t pending_at_ = 0;  // virtual time of the pending frame
  pc::ns_t shown_ = 0;       // where it starts on the animation's clock
};

}  // namespace

std::unique_ptr<frame_sink> gif_timelapse(const std::string& file, int scale) {
  return std::make_unique<gif_sink>(file, scale);
}

}  // namespace replay

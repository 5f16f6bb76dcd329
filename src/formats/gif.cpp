// GIF through giflib: one still frame, or an animation that loops forever.
#include <gif_lib.h>

#include <algorithm>
#include <string>

#include "formats/formats.h"

namespace formats {

namespace {
// The output callback given to EGifOpen: UserData is write_gif's byte vector. It returns the full
// count because giflib takes a shorter one as a failed write.
int append(GifFileType* gif, const GifByteType* bytes, int n) {
  static_cast<Bytes*>(gif->UserData)
      ->insert(static_cast<Bytes*>(gif->UserData)->end(), bytes, bytes + n);
  return n;
}

// Owns the giflib objects, so that a throw anywhere in write_gif still releases them. A member
// left null is skipped or ignored on release.
struct Gif {
  GifFileType* file = nullptr;
  ColorMapObject* colours = nullptr;
  ColorMapObject* local = nullptr;  // a frame's own palette
  ~Gif() {
    if (file) EGifCloseFile(file, nullptr);
    GifFreeMapObject(colours);
    GifFreeMapObject(local);
  }
  void check(int status) const {
    if (status != GIF_OK)
      throw Error(std::string("cannot write the GIF: ") + GifErrorString(file->Error));
  }
};

void fill(ColorMapObject* map, const Palette& palette) {
  for (int k = 0; k < 256; k++)
    map->Colors[k] = {to_eight(palette[size_t(3 * k)]), to_eight(palette[size_t(3 * k + 1)]),
                      to_eight(palette[size_t(3 * k + 2)])};
}
}  // namespace

Bytes write_gif(const std::vector<Picture>& frames, int delay_ms) {
  const Picture& first = frames.front();
  for (const Picture& f : frames)
    if (f.width != first.width || f.height != first.height)
      throw Error("the frames of an animation must have one size");
  Bytes out;
  // Declared after `out`, hence destroyed before it: closing the file in the destructor can still
  // append to the vector.
  Gif gif;
  int error = 0;
  gif.file = EGifOpen(&out, append, &error);
  gif.colours = GifMakeMapObject(256, nullptr);
  gif.local = GifMakeMapObject(256, nullptr);
  if (!gif.file || !gif.colours || !gif.local) throw Error("out of memory");
  fill(gif.colours, first.palette);
  bool animated = frames.size() > 1;
  // Must come before the screen descriptor, which writes the signature; extension blocks need
  // GIF89a.
  EGifSetGifVersion(gif.file, animated);
  gif.check(EGifPutScreenDesc(gif.file, first.width, first.height, 8, 0, gif.colours));
  if (animated) {
    // Sub-block number 1, then the repeat count as a little-endian 16-bit value, where 0 means no
    // end.
    static const GifByteType loop[3] = {1, 0, 0};  // repeat forever
    gif.check(EGifPutExtensionLeader(gif.file, APPLICATION_EXT_FUNC_CODE));
    gif.check(EGifPutExtensionBlock(gif.file, 11, "NETSCAPE2.0"));
    gif.check(EGifPutExtensionBlock(gif.file, 3, loop));
    gif.check(EGifPutExtensionTrailer(gif.file));
  }
  std::vector<GifPixelType> row(size_t(first.width));
  for (const Picture& f : frames) {
    if (animated) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
      // Rounded to the nearest hundredth of a second: 55 ms gives 6, 4 ms gives 0.
      gcb.DelayTime = (delay_ms + 5) / 10;
      gcb.TransparentColor = NO_TRANSPARENT_COLOR;
      GifByteType ext[4];
      size_t n = EGifGCBToExtension(&gcb, ext);
      gif.check(EGifPutExtension(gif.file, GRAPHICS_EXT_FUNC_CODE, int(n), ext));
    }
    bool own = f.palette != first.palette;
    if (own) fill(gif.local, f.palette);
    gif.check(
        EGifPutImageDesc(gif.file, 0, 0, f.width, f.height, false, own ? gif.local : nullptr));
    for (int y = 0; y < f.height; y++) {
      // giflib wants a writable line, and the frames are const, so each row goes through a buffer.
      std::copy_n(f.pixels.begin() + ptrdiff_t(y) * f.width, f.width, row.begin());
      gif.check(EGifPutLine(gif.file, row.data(), f.width));
    }
  }
  GifFileType* file = gif.file;
  // Cleared first so that the destructor does not close the file again. Closing here rather than
  // there lets a failure reach the caller.
  gif.file = nullptr;
  if (EGifCloseFile(file, &error) != GIF_OK)
    throw Error(std::string("cannot write the GIF: ") + GifErrorString(error));
  return out;
}

}  // namespace formats

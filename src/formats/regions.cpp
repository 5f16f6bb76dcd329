// Rectangles, cells and strips of a picture.
#include <algorithm>
#include <string>

#include "formats/formats.h"

namespace formats {

namespace {
// Pads, cuts and joins pictures by copying rows of palette indices, with no colour conversion.
// to_sheet refuses what is larger than the sheet and leaves the padding to canvas; crop lets
// check_region refuse a bad rectangle before it copies. cells only computes rectangles, and strip
// sets frames side by side through paste. Inputs are never changed.
std::string size_text(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Does not clip: the target must be at least at_x + from.width wide and from.height high.
void paste(Picture& to, const Picture& from, int at_x) {
  for (int y = 0; y < from.height; y++)
    std::copy_n(from.pixels.begin() + ptrdiff_t(y) * from.width, from.width,
                to.pixels.begin() + ptrdiff_t(y) * to.width + at_x);
}
}  // namespace

Picture canvas(const Picture& input) {
  if (input.width >= sheet_width && input.height >= sheet_height) return input;
  // Each side grows on its own: 400x100 becomes 400x200, with the input at the top left.
  Picture c = blank(std::max(input.width, sheet_width), std::max(input.height, sheet_height));
  c.palette = input.palette;
  c.kind = input.kind;
  c.palette_entries = input.palette_entries;
  paste(c, input, 0);
  return c;
}

Picture to_sheet(const Picture& input) {
  if (input.width > sheet_width || input.height > sheet_height)
    throw Error("the picture is " + size_text(input.width, input.height) +
                ", larger than the 320x200 sheet (pick a part with --rect)");
  return canvas(input);
}

void check_region(const Picture& picture, Rect r) {
  if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > picture.width ||
      r.y + r.h > picture.height)
    throw Error("the region " + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                std::to_string(r.w) + "," + std::to_string(r.h) + " is outside the " +
                size_text(picture.width, picture.height) + " picture");
  // Lying inside the picture is not enough, since canvas lets pictures larger than the sheet
  // through.
  if (r.w > sheet_width || r.h > sheet_height)
    throw Error("the region " + size_text(r.w, r.h) + " is larger than the 320x200 sheet");
}

Picture crop(const Picture& picture, Rect r) {
  check_region(picture, r);
  Picture part = blank(r.w, r.h);
  // Only palette and pixels are carried over; kind and palette_entries stay as blank sets them.
  part.palette = picture.palette;
  for (int y = 0; y < r.h; y++)
    std::copy_n(picture.pixels.begin() + ptrdiff_t(r.y + y) * picture.width + r.x, r.w,
                part.pixels.begin() + ptrdiff_t(y) * r.w);
  return part;
}

std::vector<Rect> cells(Rect area, int cw, int ch, int count) {
  if (cw <= 0 || ch <= 0 || cw > area.w || ch > area.h)
    throw Error("cells of " + size_text(cw, ch) + " do not fit the " + size_text(area.w, area.h) +
                " region");
  std::vector<Rect> out;
  // Only whole cells count, row by row: a width of 100 holds cells of 32 at 0, 32 and 64. A
  // negative count takes all that fit.
  for (int y = 0; y + ch <= area.h; y += ch)
    for (int x = 0; x + cw <= area.w; x += cw) {
      if (count >= 0 && int(out.size()) == count) return out;
      out.push_back({area.x + x, area.y + y, cw, ch});
    }
  if (count >= 0 && int(out.size()) < count)
    throw Error("the region holds " + std::to_string(out.size()) + " cells of " +
                size_text(cw, ch) + ", fewer than " + std::to_string(count));
  return out;
}

// Needs at least one frame, and all must have the size of the first, whose palette serves for the
// whole strip.
Picture strip(const std::vector<Picture>& frames) {
  Picture s = blank(frames.front().width * int(frames.size()), frames.front().height);
  s.palette = frames.front().palette;
  for (size_t k = 0; k < frames.size(); k++) paste(s, frames[k], int(k) * frames.front().width);
  return s;
}

}  // namespace formats

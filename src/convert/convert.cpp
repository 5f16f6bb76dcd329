// Reading an input, cutting it into the asked pictures and writing them.
#include "convert/convert.h"

#include <algorithm>
#include <type_traits>

#include "convert/files.h"

namespace convert {

namespace {
using formats::Error;
using formats::Picture;

// Runs one piece of work on a file: its warnings, and its error as the reason.
template <typename Work>
Outcome guarded(const Options& o, Work work) {
  // ok is set only once the work has returned, so a throw at any point leaves the error text as
  // the result.
  Outcome out;
  formats::Notes notes;
  notes.strict = o.strict;
  try {
    // Work that returns a bool reports whether an existing file was kept; work that returns
    // nothing leaves kept at its default.
    if constexpr (std::is_same_v<decltype(work(notes)), bool>)
      out.kept = work(notes);
    else
      work(notes);
    out.ok = true;
  } catch (const Error& e) {
    out.error = e.what();
  } catch (const std::bad_alloc&) {
    out.error = "out of memory";
  }
  // Outside the try block, so warnings collected before a failure still reach the caller.
  out.warnings = std::move(notes.warnings);
  return out;
}
}  // namespace

Loaded load(const std::string& path, Format format, formats::Notes& notes, const Options& o) {
  formats::Bytes data = read_file(path_of(path));
  // A format named by the caller is only refined from the data; without one it is worked out from
  // the path and the contents.
  format = format == Format::none ? format_of_path(path, data) : refine(format, data);
  const FormatEntry& e = entry(format);
  if (format == Format::none) throw Error("unknown input format (name it with --from)");
  if (!e.read) throw Error(std::string(e.title) + " files can be written, not read");
  // A negative frame means none was asked for.
  if (o.frame >= 0 && format != Format::aseprite) throw Error("--frame is for Aseprite inputs");
  return e.read(data, notes, o, path);
}

void apply_palette(Loaded& in, const Options& o, formats::Notes& notes) {
  Loaded from;
  try {
    // Without this reset, load would refuse a palette file that is not Aseprite whenever --frame
    // is set for the input.
    Options whole = o;  // --frame is the input's
    whole.frame = -1;
    from = load(o.palette, Format::none, notes, whole);
  } catch (const Error& e) {
    throw Error("the palette " + shown(o.palette) + ": " + e.what());
  }
  const formats::Palette& colours = from.picture.palette;
  int count = from.picture.palette_entries, start = o.palette_start;
  // Ending exactly at 256 is allowed: 16 colours fit from entry 240, but from 241 they would reach
  // 257 and are refused.
  if (start + count > 256)
    throw Error("the palette " + shown(o.palette) + " has " + std::to_string(count) +
                " colours: from entry " + std::to_string(start) + " they run past entry 255");
  Picture& p = in.picture;
  formats::Palette next = p.palette;
  // Three bytes per entry, so start 16 writes from byte 48. Entries outside the range keep the
  // input's colours.
  std::copy_n(colours.begin(), 3 * count, next.begin() + 3 * start);
  if (o.remap && in.has_pixels) {
    // Each old colour to the nearest of the new ones, once per colour.
    uint8_t to[256];
    // Looks up old colours in p.palette, so that must stay unchanged until the pixels are mapped;
    // hence the separate copy in next. Only the newly loaded entries are candidates.
    for (int c = 0; c < 256; c++)
      to[c] = uint8_t(formats::nearest_entry(next, start, count, &p.palette[size_t(3 * c)]));
    for (uint8_t& px : p.pixels) px = to[px];
  }
  p.palette = next;
}

// Returns a copy of the whole picture, or of the --rect part, which must lie fully inside it.
Picture Job::area() const {
  if (!in.has_pixels) throw Error("a palette file holds no picture");
  if (!o.rect) return in.picture;
  const formats::Rect& r = *o.rect;
  const Picture& p = in.picture;
  if (r.x + r.w > p.width || r.y + r.h > p.height)
    throw Error("the region " + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                std::to_string(r.w) + "," + std::to_string(r.h) + " is outside the " +
                std::to_string(p.width) + "x" + std::to_string(p.height) + " picture");
  Picture part = formats::blank(r.w, r.h);
  part.palette = p.palette;
  // Rows are copied one by one because the strides differ: p.width in the source, r.w in the part.
  for (int y = 0; y < r.h; y++)
    std::copy_n(p.pixels.begin() + ptrdiff_t(r.y + y) * p.width + r.x, r.w,
                part.pixels.begin() + ptrdiff_t(y) * r.w);
  return part;
}

formats::TileMap tiles_of(const Picture& area, const Options& o, formats::Notes& notes) {
  return formats::cut_tiles(area, o.tile_w, o.tile_h, o.flips, notes);
}

// The options rank: explicit frames win over cells, cells over a plain region, and with none of
// them the whole input becomes one sheet.
std::vector<Picture> Job::items() const {
  const Picture& input = in.picture;
  if (!in.has_pixels) throw Error("a palette file holds no picture");
  if (!o.frames.empty()) {
    Picture all = formats::canvas(input);
    std::vector<Picture> out;
    for (const formats::Rect& r : o.frames) out.push_back(formats::crop(all, r));
    return out;
  }
  if (o.cell_w > 0) {
    // Without --rect the cells cover the whole input, refused when larger than the sheet.
    Picture all = o.rect ? formats::canvas(input) : formats::to_sheet(input);
    formats::Rect area = o.rect ? *o.rect : formats::Rect{0, 0, input.width, input.height};
    // Checked before cutting, so a region that does not fit is refused as a whole and not cell by
    // cell.
    if (o.rect) formats::check_region(all, area);
    std::vector<Picture> out;
    for (const formats::Rect& r : formats::cells(area, o.cell_w, o.cell_h, o.count))
      out.push_back(formats::crop(all, r));
    return out;
  }
  if (o.rect) return {formats::crop(formats::canvas(input), *o.rect)};
  return {formats::to_sheet(input)};
}

// Does the work in stages, load, palette, encode, check, then replace, so an error in an earlier
// stage is thrown before replace_file is called.
Outcome convert_file(const std::string& input, const std::string& output, const Options& o) {
  return guarded(o, [&](formats::Notes& notes) {
    Loaded in = load(input, o.from, notes, o);
    if (!o.palette.empty()) apply_palette(in, o, notes);
    const FormatEntry& e = entry(o.to);
    if (!e.write) throw Error(std::string(e.title) + " files can be read, not written");
    std::vector<Written> files = e.write(Job{in, output, o, notes, input});
    // Checks all outputs before the first is replaced; testing inside the write loop could fail
    // with some files already written.
    for (const Written& w : files)
      if (same_file(path_of(input), path_of(w.path)))
        throw Error("the output '" + w.path + "' is the input itself");
    WriteRules rules{o.force, o.no_clobber};
    bool kept = false;
    for (const Written& w : files)
      if (!replace_file(path_of(w.path), w.bytes, rules)) {
        // One kept file does not stop the rest: the loop goes on, and kept is true if at least one
        // was left alone.
        kept = true;
        notes.warnings.push_back(shown(w.path) + " exists: not replaced (--no-clobber)");
      }
    return kept;
  });
}

// On failure *line is left as it was, since the assignment comes after the load and description;
// callers should test ok before using it.
Outcome describe_file(const std::string& path, const Options& o, std::string* line) {
  return guarded(o, [&](formats::Notes& notes) {
    *line = path + ": " + describe(load(path, o.from, notes, o), o, notes);
  });
}

}  // namespace convert

// Reading an input, cutting it into the asked pictures and writing them.
#include "convert/convert.h"

#include "convert/files.h"

namespace convert {

namespace {
using formats::Error;
using formats::Picture;

// Runs one piece of work on a file: its warnings, and its error as the reason.
template <typename Work>
Outcome guarded(const Options& o, Work work) {
  Outcome out;
  formats::Notes notes;
  notes.strict = o.strict;
  try {
    work(notes);
    out.ok = true;
  } catch (const Error& e) {
    out.error = e.what();
  } catch (const std::bad_alloc&) {
    out.error = "out of memory";
  }
  out.warnings = std::move(notes.warnings);
  return out;
}
}  // namespace

Loaded load(const std::string& path, Format format, formats::Notes& notes) {
  formats::Bytes data = read_file(path);
  format = format == Format::none ? format_of_path(path, data) : refine(format, data);
  const FormatEntry& e = entry(format);
  if (format == Format::none) throw Error("unknown input format (name it with --from)");
  if (!e.read) throw Error(std::string(e.title) + " files can be written, not read");
  return e.read(data, notes);
}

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
    if (o.rect) formats::check_region(all, area);
    std::vector<Picture> out;
    for (const formats::Rect& r : formats::cells(area, o.cell_w, o.cell_h, o.count))
      out.push_back(formats::crop(all, r));
    return out;
  }
  if (o.rect) return {formats::crop(formats::canvas(input), *o.rect)};
  return {formats::to_sheet(input)};
}

Outcome convert_file(const std::string& input, const std::string& output, const Options& o) {
  return guarded(o, [&](formats::Notes& notes) {
    Loaded in = load(input, o.from, notes);
    const FormatEntry& e = entry(o.to);
    if (!e.write) throw Error(std::string(e.title) + " files can be read, not written");
    std::vector<Written> files = e.write(Job{in, output, o});
    for (const Written& w : files)
      if (same_file(input, w.path)) throw Error("the output '" + w.path + "' is the input itself");
    for (const Written& w : files) replace_file(w.path, w.bytes);
  });
}

Outcome describe_file(const std::string& path, const Options& o, std::string* line) {
  return guarded(
      o, [&](formats::Notes& notes) { *line = path + ": " + describe(load(path, o.from, notes)); });
}

}  // namespace convert

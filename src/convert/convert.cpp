// Reading an input, cutting it into the asked pictures and writing them.
#include "convert/convert.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "convert/files.h"

namespace convert {

namespace {
using formats::Error;
using formats::Picture;

struct Loaded {
  Picture picture;
  bool has_pixels = true;
};

bool starts_with(const formats::Bytes& d, const char* text) {
  size_t n = std::char_traits<char>::length(text);
  return d.size() >= n && std::equal(text, text + n, d.begin());
}

Loaded load(const std::string& path, Format format, formats::Notes& notes) {
  formats::Bytes data = read_file(path);
  Loaded l;
  if (format == Format::none) format = format_of_path(path);
  // A .pal file is JASC when it says so, raw 6-bit otherwise.
  if (format == Format::pal && starts_with(data, "JASC-PAL")) format = Format::jasc;
  Picture& p = l.picture;
  switch (format) {
    case Format::qzx:
      p = formats::read_page_file(data, notes);
      break;
    case Format::pcx:
      p = formats::read_pcx(data, notes);
      break;
    case Format::png:
      p = formats::read_png(data, notes);
      break;
    case Format::pal:
    case Format::jasc:
    case Format::gpl:
      l.has_pixels = false;
      if (format == Format::pal) {
        p.palette = formats::read_raw_palette(data);
        p.kind = "raw 6-bit palette";
      } else if (format == Format::jasc) {
        p.palette = formats::read_jasc_palette(data, notes, &p.palette_entries);
        p.kind = "JASC palette";
      } else {
        p.palette = formats::read_gimp_palette(data, notes, &p.palette_entries);
        p.kind = "GIMP palette";
      }
      break;
    case Format::none:
      throw Error("unknown input format (name it with --from)");
    default:
      throw Error(format_title(format) + " files can be written, not read");
  }
  return l;
}

// The pictures the options ask for, out of the input.
std::vector<Picture> pictures(const Picture& input, const Options& o) {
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

std::string default_symbol(const std::string& output) {
  std::string s;
  for (char c : std::filesystem::path(output).stem().string())
    s.push_back(std::isalnum(uint8_t(c)) ? c : '_');
  if (s.empty() || std::isdigit(uint8_t(s[0]))) s = "image_" + s;
  return s.substr(0, 64);
}

// Refuses pictures of more than one size with the given reason.
void require_one_size(const std::vector<Picture>& items, const char* reason) {
  for (const Picture& f : items)
    if (f.width != items.front().width || f.height != items.front().height) throw Error(reason);
}

formats::Bytes encode(const Loaded& in, const std::string& output, const Options& o) {
  const Picture& p = in.picture;
  switch (o.to) {
    case Format::pal:
      return formats::write_raw_palette(p.palette);
    case Format::jasc:
      return formats::write_jasc_palette(p.palette);
    case Format::gpl:
      return formats::write_gimp_palette(
          p.palette, o.name.empty() ? std::filesystem::path(output).stem().string() : o.name);
    default:
      break;
  }
  if (!in.has_pixels) throw Error("a palette file holds no picture");
  std::vector<Picture> items = pictures(p, o);
  switch (o.to) {
    case Format::qzx:
      return formats::write_page_file(formats::to_sheet(items.front()));
    case Format::pcx:
      return formats::write_pcx(formats::to_sheet(items.front()));
    case Format::png:
      require_one_size(items, "the frames of a strip must have one size");
      return formats::write_png(items.size() == 1 ? items.front() : formats::strip(items));
    case Format::gif:
      return formats::write_gif(items, o.delay_ms);
    case Format::c:
    case Format::h:
    case Format::bin: {
      require_one_size(items, "exported pictures must have one size");
      formats::Export e;
      e.items = std::move(items);
      e.planar = o.planar;
      e.mask = o.mask;
      if (o.to == Format::bin) return formats::write_raw(e);
      return formats::write_c_source(e, o.name.empty() ? default_symbol(output) : o.name,
                                     o.to == Format::h);
    }
    default:
      throw Error("unknown output format");
  }
}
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

Outcome convert_file(const std::string& input, const std::string& output, const Options& o) {
  return guarded(o, [&](formats::Notes& notes) {
    Loaded in = load(input, o.from, notes);
    formats::Bytes bytes = encode(in, output, o);
    if (same_file(input, output)) throw Error("the output '" + output + "' is the input itself");
    replace_file(output, bytes);
  });
}

Outcome describe_file(const std::string& path, const Options& o, std::string* line) {
  return guarded(o, [&](formats::Notes& notes) {
    Loaded in = load(path, o.from, notes);
    const Picture& p = in.picture;
    *line = path + ": " + p.kind;
    if (!in.has_pixels) {
      *line += ", " + std::to_string(p.palette_entries) + " entries";
      return;
    }
    bool used[256] = {};
    for (uint8_t c : p.pixels) used[c] = true;
    *line += ", " + std::to_string(p.width) + "x" + std::to_string(p.height) + ", " +
             std::to_string(p.palette_entries) + " palette entries, " +
             std::to_string(std::count(used, used + 256, true)) + " colours used";
  });
}

}  // namespace convert

// The format table: each format's reader, writer and the options it takes.
#include "convert/format_table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "convert/options.h"

namespace convert {

namespace {
using formats::Bytes;
using formats::Error;
using formats::Input;
using formats::Notes;
using formats::Picture;

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  return s;
}

bool starts_with(Input d, const char* text) {
  size_t n = std::char_traits<char>::length(text);
  return d.size() >= n && std::equal(text, text + n, d.begin());
}

std::vector<Written> one(const Job& j, Bytes bytes) { return {{j.output, std::move(bytes)}}; }

Loaded picture(Picture p) { return {std::move(p), true}; }
Loaded palette(formats::Palette pal, const char* kind, int entries) {
  Loaded l;
  l.has_pixels = false;
  l.picture.palette = pal;
  l.picture.kind = kind;
  l.picture.palette_entries = entries;
  return l;
}

// Refuses pictures of more than one size with the given reason.
void require_one_size(const std::vector<Picture>& items, const char* reason) {
  for (const Picture& f : items)
    if (f.width != items.front().width || f.height != items.front().height) throw Error(reason);
}

std::string default_symbol(const std::string& output) {
  std::string s;
  for (char c : std::filesystem::path(output).stem().string())
    s.push_back(std::isalnum(uint8_t(c)) ? c : '_');
  if (s.empty() || std::isdigit(uint8_t(s[0]))) s = "image_" + s;
  return s.substr(0, 64);
}

formats::Export exported(const Job& j) {
  formats::Export e;
  e.items = j.items();
  require_one_size(e.items, "exported pictures must have one size");
  e.planar = j.o.planar;
  e.mask = j.o.mask;
  return e;
}

std::string symbol(const Job& j) { return j.o.name.empty() ? default_symbol(j.output) : j.o.name; }

Loaded read_qzx(Input d, Notes& n) { return picture(formats::read_page_file(d, n)); }
Loaded read_pcx(Input d, Notes& n) { return picture(formats::read_pcx(d, n)); }
Loaded read_png(Input d, Notes& n) { return picture(formats::read_png(d, n)); }
Loaded read_pal(Input d, Notes&) {
  return palette(formats::read_raw_palette(d), "raw 6-bit palette", 256);
}
Loaded read_jasc(Input d, Notes& n) {
  int entries = 0;
  formats::Palette p = formats::read_jasc_palette(d, n, &entries);
  return palette(p, "JASC palette", entries);
}
Loaded read_gpl(Input d, Notes& n) {
  int entries = 0;
  formats::Palette p = formats::read_gimp_palette(d, n, &entries);
  return palette(p, "GIMP palette", entries);
}

std::vector<Written> write_qzx(const Job& j) {
  return one(j, formats::write_page_file(formats::to_sheet(j.items().front())));
}
std::vector<Written> write_pcx(const Job& j) {
  return one(j, formats::write_pcx(formats::to_sheet(j.items().front())));
}
std::vector<Written> write_png(const Job& j) {
  std::vector<Picture> items = j.items();
  require_one_size(items, "the frames of a strip must have one size");
  return one(j, formats::write_png(items.size() == 1 ? items.front() : formats::strip(items)));
}
std::vector<Written> write_gif(const Job& j) {
  return one(j, formats::write_gif(j.items(), j.o.delay_ms));
}
std::vector<Written> write_pal(const Job& j) {
  return one(j, formats::write_raw_palette(j.in.picture.palette));
}
std::vector<Written> write_jasc(const Job& j) {
  return one(j, formats::write_jasc_palette(j.in.picture.palette));
}
std::vector<Written> write_gpl(const Job& j) {
  std::string name = j.o.name.empty() ? std::filesystem::path(j.output).stem().string() : j.o.name;
  return one(j, formats::write_gimp_palette(j.in.picture.palette, name));
}
std::vector<Written> write_c(const Job& j) {
  return one(j, formats::write_c_source(exported(j), symbol(j), false));
}
std::vector<Written> write_h(const Job& j) {
  return one(j, formats::write_c_source(exported(j), symbol(j), true));
}
std::vector<Written> write_bin(const Job& j) { return one(j, formats::write_raw(exported(j))); }

constexpr unsigned picture_takes = takes_region;
constexpr unsigned many_takes = takes_region | takes_cells | takes_frames;
constexpr unsigned export_takes = many_takes | takes_layout;
}  // namespace

const std::vector<FormatEntry>& format_table() {
  static const std::vector<FormatEntry> table = {
      {Format::qzx,
       "qzx",
       {".qzx"},
       "page image",
       nullptr,
       read_qzx,
       write_qzx,
       picture_takes,
       "pictures"},
      {Format::pcx,
       "pcx",
       {".pcx"},
       "PCX",
       nullptr,
       read_pcx,
       write_pcx,
       picture_takes,
       "pictures"},
      {Format::png, "png", {".png"}, "PNG", nullptr, read_png, write_png, many_takes, "pictures"},
      {Format::gif, "gif", {".gif"}, "GIF", nullptr, nullptr, write_gif, many_takes, "pictures"},
      // .pal: raw, the first listed, unless the file begins as a JASC palette.
      {Format::pal,
       "pal",
       {".pal"},
       "raw 6-bit palette",
       nullptr,
       read_pal,
       write_pal,
       palette_only,
       "palettes"},
      {Format::jasc,
       "jasc",
       {".pal"},
       "JASC palette",
       "JASC-PAL",
       read_jasc,
       write_jasc,
       palette_only,
       "palettes"},
      {Format::gpl,
       "gpl",
       {".gpl"},
       "GIMP palette",
       nullptr,
       read_gpl,
       write_gpl,
       palette_only | takes_name,
       "palettes"},
      {Format::c,
       "c",
       {".c"},
       "C source",
       nullptr,
       nullptr,
       write_c,
       export_takes | takes_name,
       "code"},
      {Format::h,
       "h",
       {".h"},
       "C header",
       nullptr,
       nullptr,
       write_h,
       export_takes | takes_name,
       "code"},
      {Format::bin,
       "bin",
       {".bin"},
       "raw binary",
       nullptr,
       nullptr,
       write_bin,
       export_takes,
       "code"},
  };
  return table;
}

const FormatEntry& entry(Format f) {
  for (const FormatEntry& e : format_table())
    if (e.id == f) return e;
  static const FormatEntry unknown{Format::none, "",      {}, "unknown", nullptr,
                                   nullptr,      nullptr, 0,  ""};
  return unknown;
}

Format format_named(const std::string& name) {
  for (const FormatEntry& e : format_table())
    if (name == e.name) return e.id;
  return Format::none;
}

Format format_of_path(const std::string& path, Input start) {
  std::string ext = lower(std::filesystem::path(path).extension().string());
  Format plain = Format::none;
  for (const FormatEntry& e : format_table()) {
    if (std::find(e.extensions.begin(), e.extensions.end(), ext) == e.extensions.end()) continue;
    if (e.magic && starts_with(start, e.magic)) return e.id;
    if (!e.magic && plain == Format::none) plain = e.id;
  }
  return plain;
}

Format refine(Format f, Input start) {
  const FormatEntry& given = entry(f);
  if (given.magic || given.extensions.empty()) return f;
  Format sniffed = format_of_path(std::string("x") + given.extensions.front(), start);
  return entry(sniffed).magic ? sniffed : f;
}

std::string extensions_taking(unsigned flag) {
  std::vector<std::string> names;
  for (const FormatEntry& e : format_table())
    if ((e.takes & flag) && !e.extensions.empty() &&
        std::find(names.begin(), names.end(), e.extensions.front()) == names.end())
      names.push_back(e.extensions.front());
  std::string s;
  for (size_t k = 0; k < names.size(); k++)
    s += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
  return s;
}

}  // namespace convert

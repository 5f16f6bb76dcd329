// The format table: each format's reader, writer and the options it takes.
#include "convert/format_table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "convert/convert.h"
#include "convert/files.h"
#include "convert/options.h"

namespace convert {

namespace {
using formats::Bytes;
using formats::Error;
using formats::Input;
using formats::Notes;
using formats::Picture;

// The cast matters because a UTF-8 byte above 127 can be negative as a char, and tolower is only
// defined for unsigned char values and EOF.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  return s;
}

// The length is tested first, so a start shorter than the text, or an empty one, is a plain
// mismatch and nothing is read past its end.
bool starts_with(Input d, const char* text) {
  size_t n = std::char_traits<char>::length(text);
  return d.size() >= n && std::equal(text, text + n, d.begin());
}

// Wraps the bytes of a one-file format as the list a writer returns; tile_files is the writer that
// returns two.
std::vector<Written> one(const Job& j, Bytes bytes) { return {{j.output, std::move(bytes)}}; }

Loaded picture(Picture p) { return {std::move(p), true}; }
// A palette goes through the same Loaded as a picture, told apart by has_pixels being false;
// tile_set_of tests that flag. The entry count travels beside the palette.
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
  // front() is reached only inside the loop, so an empty list passes without touching it.
  for (const Picture& f : items)
    if (f.width != items.front().width || f.height != items.front().height) throw Error(reason);
}

// Turns the output's name into an identifier, byte by byte: "out/8 ball-1.c" has the stem "8
// ball-1", which becomes "8_ball_1" and, since it starts with a digit, "image_8_ball_1".
std::string default_symbol(const std::string& output) {
  std::string s;
  for (char c : utf8_of(path_of(output).stem())) s.push_back(std::isalnum(uint8_t(c)) ? c : '_');
  if (s.empty() || std::isdigit(uint8_t(s[0]))) s = "image_" + s;
  // Cut after the prefix is added, so 64 characters is the limit for the whole symbol.
  return s.substr(0, 64);
}

// With a tile size set, the caller must pass a map: it is filled here and the result keeps the
// pointer, so the map has to outlive the Export. write_asm and write_bin pass none, and their
// table rows do not list takes_tiles.
formats::Export exported(const Job& j, formats::TileMap* map = nullptr) {
  formats::Export e;
  if (j.o.tile_w > 0) {
    *map = tiles_of(j.area(), j.o, j.notes);
    e.items = map->tiles;
    e.map = map;
  } else {
    e.items = j.items();
  }
  require_one_size(e.items, "exported pictures must have one size");
  e.planar = j.o.planar;
  e.mask = j.o.mask;
  return e;
}

// A name from the options is used exactly as given; only the default made from the output goes
// through the clean-up.
std::string symbol(const Job& j) { return j.o.name.empty() ? default_symbol(j.output) : j.o.name; }

// The readers share one signature so that the table can hold them as plain function pointers; a
// parameter left unnamed is one the format has no use for.
Loaded read_qzx(Input d, Notes& n, const Options&, const std::string&) {
  return picture(formats::read_page_file(d, n));
}
Loaded read_pcx(Input d, Notes& n, const Options&, const std::string&) {
  return picture(formats::read_pcx(d, n));
}
Loaded read_png(Input d, Notes& n, const Options&, const std::string&) {
  return picture(formats::read_png(d, n));
}
// The raw reader reports no count of its own, so the full 256 entries are stated here, unlike the
// formats that go through read_counted.
Loaded read_pal(Input d, Notes&, const Options&, const std::string&) {
  return palette(formats::read_raw_palette(d), "raw 6-bit palette", 256);
}
// A palette file that says how many colours it gives.
template <formats::Palette (*reader)(Input, Notes&, int*), const char* kind>
Loaded read_counted(Input d, Notes& n, const Options&, const std::string&) {
  int entries = 0;
  formats::Palette p = reader(d, n, &entries);
  return palette(p, kind, entries);
}
// Named arrays, because a string literal cannot be a template argument while a constexpr array at
// namespace scope can.
constexpr char jasc_kind[] = "JASC palette", gimp_kind[] = "GIMP palette",
               hex_kind[] = "hex palette", act_kind[] = "Adobe colour table";
constexpr auto read_jasc = read_counted<formats::read_jasc_palette, jasc_kind>;
constexpr auto read_gpl = read_counted<formats::read_gimp_palette, gimp_kind>;
constexpr auto read_hex = read_counted<formats::read_hex_palette, hex_kind>;
constexpr auto read_act = read_counted<formats::read_act_palette, act_kind>;

// Only the first picture is written; the table row goes with that by offering a region but neither
// cells nor frames.
std::vector<Written> write_qzx(const Job& j) {
  return one(j, formats::write_page_file(formats::to_sheet(j.items().front())));
}
std::vector<Written> write_pcx(const Job& j) {
  return one(j, formats::write_pcx(formats::to_sheet(j.items().front())));
}
// A single picture is written as it is and several are joined into one strip, which is why their
// sizes are compared first.
std::vector<Written> write_png(const Job& j) {
  std::vector<Picture> items = j.items();
  require_one_size(items, "the frames of a strip must have one size");
  return one(j, formats::write_png(items.size() == 1 ? items.front() : formats::strip(items)));
}
// The cycling ranges of --cycle, or else those the input gave.
const std::vector<formats::CycleRange>& cycles_of(const Job& j) {
  // One list replaces the other whole; ranges are not merged. The result refers into the job, so
  // it is good only as long as the job is.
  return j.o.cycles.empty() ? j.in.picture.cycles : j.o.cycles;
}

// Three cases: several pictures become frames with the delay from the options, one picture with an
// active cycling range becomes the frames of its cycle, and one picture without such a range is
// written alone.
std::vector<Written> write_gif(const Job& j) {
  std::vector<Picture> items = j.items();
  const std::vector<formats::CycleRange>& cycles = cycles_of(j);
  bool cycling = std::any_of(cycles.begin(), cycles.end(),
                             [](const formats::CycleRange& r) { return r.active; });
  // Only ranges asked for in the options clash with several pictures. Ranges that came with the
  // input are passed over by the next test, so such a file can still be split into frames.
  if (items.size() > 1 && !j.o.cycles.empty())
    throw Error("--cycle makes the frames of a GIF: it excludes --cells and --frames");
  if (items.size() > 1 || !cycling) return one(j, formats::write_gif(items, j.o.delay_ms));
  // cycle_frames sets this delay to suit the frames it makes, so delay_ms plays no part on this
  // path.
  int delay = 0;
  std::vector<Picture> frames = formats::cycle_frames(items.front(), cycles, &delay);
  return one(j, formats::write_gif(frames, delay));
}
Loaded read_lbm(Input d, Notes& n, const Options&, const std::string&) {
  return picture(formats::read_lbm(d, n));
}
Loaded read_aseprite(Input d, Notes& n, const Options& o, const std::string&) {
  return picture(formats::read_aseprite(d, n, o.frame));
}
// The last argument picks the form of the file: false here, true in write_ilbm. Both hand over the
// cycling ranges along with the picture.
std::vector<Written> write_pbm(const Job& j) {
  return one(j, formats::write_lbm(j.items().front(), cycles_of(j), false));
}
std::vector<Written> write_ilbm(const Job& j) {
  return one(j, formats::write_lbm(j.items().front(), cycles_of(j), true));
}
// The palette writers take the palette from the loaded input and not from j.items(), so an input
// that is itself a palette, without pixels, works too.
std::vector<Written> write_pal(const Job& j) {
  return one(j, formats::write_raw_palette(j.in.picture.palette));
}
std::vector<Written> write_jasc(const Job& j) {
  return one(j, formats::write_jasc_palette(j.in.picture.palette));
}
std::vector<Written> write_gpl(const Job& j) {
  // This name is passed on as text and not as an identifier, so the stem is used without the
  // changes default_symbol makes.
  std::string name = j.o.name.empty() ? utf8_of(path_of(j.output).stem()) : j.o.name;
  return one(j, formats::write_gimp_palette(j.in.picture.palette, name));
}
std::vector<Written> write_hex(const Job& j) {
  return one(j, formats::write_hex_palette(j.in.picture.palette));
}
std::vector<Written> write_act(const Job& j) {
  return one(j, formats::write_act_palette(j.in.picture.palette));
}
std::vector<Written> write_c(const Job& j) {
  // Declared here because the Export points to it until write_c_source has returned.
  formats::TileMap map;
  return one(j, formats::write_c_source(exported(j, &map), symbol(j), false));
}
std::vector<Written> write_h(const Job& j) {
  formats::TileMap map;
  return one(j, formats::write_c_source(exported(j, &map), symbol(j), true));
}

// The tile set beside a map: the output's name with .png, or where that is
// the input, with -tiles added to the name until it is not.
std::filesystem::path tile_set_path(const Job& j) {
  std::filesystem::path stem = path_of(j.output).replace_extension();
  std::filesystem::path image = stem;
  // Appended instead of using replace_extension, since the stem may still hold a dot: "a.b.tmx"
  // gives "a.b" and then "a.b.png", where replacing would give "a.png".
  image += ".png";
  // Keeps the tile set from overwriting the picture it was cut from. Input "a.png" with output
  // "a.tmx" first gives "a.png", then "a-tiles.png". same_file also catches the input under
  // another spelling or through a link.
  while (image == path_of(j.input) || same_file(path_of(j.input), image)) {
    stem += "-tiles";
    image = stem;
    image += ".png";
  }
  return image;
}

// A tile map and its tile set as a PNG beside it.
std::vector<Written> tile_files(const Job& j, bool tmx) {
  formats::TileMap map = tiles_of(j.area(), j.o, j.notes);
  formats::Picture set = formats::tile_set(map, j.in.picture.palette);
  std::filesystem::path image = tile_set_path(j);
  std::string name = j.o.name.empty() ? utf8_of(path_of(j.output).stem()) : j.o.name;
  // The map names its tile set without a folder, as the two lie side by side; tile_set_of resolves
  // it against the map's folder when reading. A CSV map names no image, so read_csv has to find it
  // by file name.
  formats::Bytes main = tmx ? formats::write_tmx(map, set, utf8_of(image.filename()), name)
                            : formats::write_map_csv(map);
  return {{j.output, std::move(main)}, {utf8_of(image), formats::write_png(set)}};
}
std::vector<Written> write_tmx(const Job& j) { return tile_files(j, true); }
std::vector<Written> write_csv(const Job& j) { return tile_files(j, false); }
std::vector<Written> write_asm(const Job& j) {
  return one(j, formats::write_nasm(exported(j), symbol(j)));
}
std::vector<Written> write_bin(const Job& j) { return one(j, formats::write_raw(exported(j))); }

// A font is read as a sheet drawn in the ink and background of the options, so from here on it is
// handled like a picture.
Loaded font_input(const formats::Font& f, const Options& o) {
  return picture(formats::font_sheet(f, o.ink, o.background));
}
Loaded read_fnt(Input d, Notes&, const Options& o, const std::string&) {
  return font_input(formats::read_fnt(d), o);
}
Loaded read_psf(Input d, Notes& n, const Options& o, const std::string&) {
  return font_input(formats::read_psf(d, n), o);
}
Loaded read_bdf(Input d, Notes& n, const Options& o, const std::string&) {
  return font_input(formats::read_bdf(d, n), o);
}
// The tile set a map names, read as any picture input (relative to the map's folder).
Picture tile_set_of(const std::string& map, const std::string& image, Notes& n, const Options& o) {
  if (is_standard(map)) throw Error("a tile map from standard input: its tile set is not found");
  // An image path relative to the map is joined to its folder, "maps/a.tmx" with "../t.png" giving
  // "maps/../t.png"; an absolute one replaces the folder.
  std::filesystem::path at = std::filesystem::path(map).parent_path() / image;
  // The frame option is meant for the input itself, so it is reset in a copy before the tile set
  // is loaded.
  Options whole = o;
  whole.frame = -1;
  try {
    Loaded set = load(at.string(), Format::none, n, whole);
    // Thrown inside the try on purpose of the message: the handler below adds the tile set's name
    // to this error as to those from load.
    if (!set.has_pixels) throw Error("a palette file holds no picture");
    return set.picture;
  } catch (const Error& e) {
    throw Error("the tile set " + shown(at.string()) + ": " + e.what());
  }
}
Loaded read_tmx(Input d, Notes& n, const Options& o, const std::string& path) {
  formats::TmxMap m = formats::read_tmx(d);
  Picture p = formats::draw_tile_map(m, tile_set_of(path, m.image, n, o));
  // Replaces the kind with a summary of the map, such as "Tiled map of 40x25 tiles of 16x16, 2
  // layers".
  p.kind = "Tiled map of " + std::to_string(m.columns) + "x" + std::to_string(m.rows) +
           " tiles of " + std::to_string(m.tile_w) + "x" + std::to_string(m.tile_h) + ", " +
           std::to_string(m.layers.size()) + " layers";
  return picture(std::move(p));
}
// A CSV map's tile set: NAME-tiles.png beside it where there is one, else NAME.png.
Loaded read_csv(Input d, Notes& n, const Options& o, const std::string& path) {
  // The cells of a CSV say nothing of the tile size, so it has to come from the options before the
  // map can be read.
  if (o.tile_w == 0) throw Error("reading a tile map CSV needs --tiles WxH (its tile size)");
  formats::TmxMap m = formats::read_map_csv(d, o.tile_w, o.tile_h);
  std::filesystem::path stem = std::filesystem::path(path).filename().replace_extension();
  std::string tiles = stem.string() + "-tiles.png";
  std::error_code error;
  // The -tiles name goes first because tile_set_path uses it when NAME.png was the picture being
  // converted; NAME.png is then not the tile set. With the error code, a failed lookup counts as
  // absent and does not throw.
  if (!std::filesystem::exists(std::filesystem::path(path).parent_path() / tiles, error))
    tiles = stem.string() + ".png";
  Picture p = formats::draw_tile_map(m, tile_set_of(path, tiles, n, o));
  p.kind = "tile map CSV of " + std::to_string(m.columns) + "x" + std::to_string(m.rows) +
           " tiles over " + tiles;
  return picture(std::move(p));
}

// The reverse of font_input: the pictures cut from the sheet become glyphs, judged against the
// same background option.
formats::Font glyphs(const Job& j) { return formats::font_of(j.items(), j.o.background); }
std::vector<Written> write_fnt(const Job& j) { return one(j, formats::write_fnt(glyphs(j))); }
std::vector<Written> write_psf(const Job& j) { return one(j, formats::write_psf(glyphs(j))); }
std::vector<Written> write_bdf(const Job& j) {
  std::string name = j.o.name.empty() ? utf8_of(path_of(j.output).stem()) : j.o.name;
  return one(j, formats::write_bdf(glyphs(j), name));
}

// Option sets shared by several rows below. The map formats carry writes_beside because tile_files
// returns a second file, and the fonts carry needs_cells because glyphs works on the cut cells.
constexpr unsigned picture_takes = takes_region;
constexpr unsigned many_takes = takes_region | takes_cells | takes_frames;
constexpr unsigned export_takes = many_takes | takes_layout;
constexpr unsigned map_takes = takes_region | takes_tiles | needs_tiles | writes_beside;
constexpr unsigned font_takes = takes_region | takes_cells | needs_cells;
}  // namespace

// Built once, on first use, so references to its rows stay valid. A null reader or writer means
// the format cannot be read or written. Order counts: format_of_path prefers the first row without
// a magic text, and the first extension of a row is the one refine and extensions_taking use.
const std::vector<FormatEntry>& format_table() {
  // clang-format off
  static const std::vector<FormatEntry> table = {
      {Format::qzx, "qzx", {".qzx"}, "page image", nullptr, read_qzx, write_qzx,
       picture_takes, "pictures"},
      {Format::pcx, "pcx", {".pcx"}, "PCX", nullptr, read_pcx, write_pcx,
       picture_takes, "pictures"},
      {Format::png, "png", {".png"}, "PNG", nullptr, read_png, write_png,
       many_takes, "pictures"},
      {Format::gif, "gif", {".gif"}, "GIF", nullptr, nullptr, write_gif,
       many_takes | takes_cycles, "pictures"},
      // Deluxe Paint's files: each reads both forms.
      {Format::lbm, "lbm", {".lbm", ".bbm"}, "Deluxe Paint LBM", nullptr, read_lbm,
       write_pbm, picture_takes | takes_cycles, "pictures"},
      {Format::ilbm, "ilbm", {".iff", ".ilbm"}, "Amiga ILBM", nullptr, read_lbm, write_ilbm,
       picture_takes | takes_cycles, "pictures"},
      {Format::aseprite, "aseprite", {".aseprite", ".ase"}, "Aseprite sprite", nullptr,
       read_aseprite, nullptr, 0, "pictures"},
      // .pal: raw, the first listed, unless the file begins as a JASC palette.
      {Format::pal, "pal", {".pal"}, "raw 6-bit palette", nullptr, read_pal, write_pal,
       palette_only, "palettes"},
      {Format::jasc, "jasc", {".pal"}, "JASC palette", "JASC-PAL", read_jasc, write_jasc,
       palette_only, "palettes"},
      {Format::gpl, "gpl", {".gpl"}, "GIMP palette", nullptr, read_gpl, write_gpl,
       palette_only | takes_name, "palettes"},
      {Format::hex, "hex", {".hex"}, "hex palette", nullptr, read_hex, write_hex,
       palette_only, "palettes"},
      {Format::act, "act", {".act"}, "Adobe colour table", nullptr, read_act, write_act,
       palette_only, "palettes"},
      {Format::c, "c", {".c"}, "C source", nullptr, nullptr, write_c,
       export_takes | takes_symbol | takes_tiles, "code"},
      {Format::h, "h", {".h"}, "C header", nullptr, nullptr, write_h,
       export_takes | takes_symbol | takes_tiles, "code"},
      {Format::bin, "bin", {".bin"}, "raw binary", nullptr, nullptr, write_bin,
       export_takes, "code"},
      {Format::asm_source, "asm", {".asm", ".nasm"}, "NASM source", nullptr, nullptr, write_asm,
       export_takes | takes_symbol, "code"},
      {Format::fnt, "fnt", {".fnt"}, "raw BIOS font", nullptr, read_fnt, write_fnt,
       font_takes, "fonts"},
      {Format::psf, "psf", {".psf", ".psfu"}, "PSF font", nullptr, read_psf, write_psf,
       font_takes, "fonts"},
      {Format::bdf, "bdf", {".bdf"}, "BDF font", nullptr, read_bdf, write_bdf,
       font_takes | takes_name, "fonts"},
      {Format::tmx, "tmx", {".tmx"}, "Tiled map", nullptr, read_tmx, write_tmx,
       map_takes | takes_name, "tile maps"},
      {Format::csv, "csv", {".csv"}, "tile map CSV", nullptr, read_csv, write_csv,
       map_takes, "tile maps"},
  };
  // clang-format on
  return table;
}

// Always gives a row: an id not in the table, Format::none included, gets the static unknown row,
// which has no functions and no extensions.
const FormatEntry& entry(Format f) {
  for (const FormatEntry& e : format_table())
    if (e.id == f) return e;
  static const FormatEntry unknown{Format::none, "",      {}, "unknown", nullptr,
                                   nullptr,      nullptr, 0,  ""};
  return unknown;
}

// The match is exact, case included, while extensions are lowered before they are compared.
Format format_named(const std::string& name) {
  for (const FormatEntry& e : format_table())
    if (name == e.name) return e.id;
  return Format::none;
}

// A magic text beats a plain match wherever its row stands, so the loop goes on after finding one.
// For "x.PAL", a start of "JASC-PAL" gives jasc, and any other start, even an empty one, gives
// pal. A name without a listed extension gives none.
Format format_of_path(const std::string& path, Input start) {
  std::string ext = lower(utf8_of(path_of(path).extension()));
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
  // Also keeps front() below from being called on the empty extension list of the unknown row.
  if (given.magic || given.extensions.empty()) return f;
  // A made-up name with the format's own extension lets format_of_path do the check: pal becomes
  // "x.pal", which turns into jasc when the file starts that way.
  Format sniffed = format_of_path(std::string("x") + given.extensions.front(), start);
  // Only a match by magic text overrides the given format; a match by extension alone adds nothing
  // to what the caller chose.
  return entry(sniffed).magic ? sniffed : f;
}

// Lists first extensions in table order, for messages: takes_cycles gives ".gif, .lbm and .iff".
// An extension shared by two rows, as .pal is, appears once, and a flag no row has gives an empty
// string.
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

// PNG through libpng. Indexed files keep their indices; grey and RGB(A)
// files with at most 256 colours get a palette in ascending RGB order, a
// fully transparent colour first.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "formats/formats.h"

namespace formats {

namespace {

// Deflate never expands data more than about 1032 times.
constexpr size_t max_inflate = 1100;

// Owns libpng's read structures and the position in the input. libpng gets its address as both
// error and I/O pointer, so it must stay in place while png exists. The destructor frees the
// structures on every way out of read_png, throws included, and also works when creating them
// failed.
struct Reader {
  Input data;
  size_t at = 0;
  char message[200] = "damaged PNG";
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Writing counterpart of Reader. It only borrows out, which must outlive it.
struct Writer {
  Bytes* out;
  char message[200] = "cannot write the PNG";
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Writer() { png_destroy_write_struct(&png, &info); }
};

// libpng demands that an error handler never returns. This one leaves its text in the Reader or
// Writer and jumps to the setjmp of the helper that is running; the helper returns false and its
// caller, back in plain C++, throws the text as an Error.
template <typename T>
void on_error(png_structp png, png_const_charp what) {
  T* t = static_cast<T*>(png_get_error_ptr(png));
  std::snprintf(t->message, sizeof t->message, "damaged PNG: %s", what);
  png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints to stderr.
void on_warning(png_structp, png_const_charp) {}

void read_data(png_structp png, png_bytep to, size_t n) {
  Reader* r = static_cast<Reader*>(png_get_io_ptr(png));
  // at never passes the size, so the subtraction cannot wrap. png_error does not return, so the
  // copy runs only when all n bytes are there.
  if (n > r->data.size() - r->at) png_error(png, "file ends early");
  std::memcpy(to, r->data.data() + r->at, n);
  r->at += n;
}

void write_data(png_structp png, png_bytep from, size_t n) {
  static_cast<Writer*>(png_get_io_ptr(png))
      ->out->insert(static_cast<Writer*>(png_get_io_ptr(png))->out->end(), from, from + n);
}

// Empty but needed: given a null flush function, libpng falls back to its own, which treats the
// I/O pointer as a stdio FILE.
void flush_data(png_structp) {}

// What the header says, after the transformations to 8 bits per sample.
struct Header {
  png_uint_32 width, height;
  // depth, colour and interlace are the file's own values; only channels and row_bytes describe
  // the transformed rows. A 16-bit RGB file has depth 16 but 4 channels of one byte.
  int depth, colour, interlace, channels;
  size_t row_bytes;
};

// Only plain values live in the frames libpng may jump out of.
bool read_header(Reader* r, Header* h) {
  // A libpng error comes back here as a second, nonzero return. The jump runs no destructors, so
  // objects that own memory belong in the caller.
  if (setjmp(png_jmpbuf(r->png))) return false;
  // The file's size is checked against our own limits below, with their numbers.
  png_set_user_limits(r->png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(r->png, r->info);
  png_get_IHDR(r->png, r->info, &h->width, &h->height, &h->depth, &h->colour, &h->interlace,
               nullptr, nullptr);
  // The sides are tested first, so the product is formed only from sides within max_side.
  if (h->width > png_uint_32(max_side) || h->height > png_uint_32(max_side) ||
      long(h->width) * long(h->height) > max_pixels) {
    std::snprintf(r->message, sizeof r->message,
                  "PNG of %ux%u pixels is over the limit of %d pixels a side and 16 M pixels",
                  unsigned(h->width), unsigned(h->height), max_side);
    return false;
  }
  // The size of the inflated data, with one filter byte per row. It has to be taken before the
  // transformations change the row length. An 8-bit RGB picture of 1000x1000 needs 1000 * 3001 =
  // 3,001,000 bytes, so a file under 2,729 bytes is refused before any pixel memory is allocated.
  size_t raw = size_t(h->height) * (png_get_rowbytes(r->png, r->info) + 1);
  if (raw > max_inflate * r->data.size()) {
    std::snprintf(r->message, sizeof r->message, "PNG of %ux%u pixels is too large to read",
                  unsigned(h->width), unsigned(h->height));
    return false;
  }
  if (h->colour == PNG_COLOR_TYPE_PALETTE) {
    // Gives each 1, 2 or 4-bit index a byte of its own and leaves its value alone. Expanding would
    // replace the indices with RGB.
    png_set_packing(r->png);
  } else {
    // Everything else ends up as the four bytes RGBA that index_colours expects: low depths are
    // scaled up, a transparent colour becomes alpha, 16-bit samples keep their high byte, and
    // missing alpha is filled with 255.
    png_set_expand(r->png);
    png_set_strip_16(r->png);
    png_set_gray_to_rgb(r->png);
    png_set_add_alpha(r->png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(r->png);
  // The info structure reflects the transformations only after this call, so channels and row
  // bytes are asked for below it.
  png_read_update_info(r->png, r->info);
  h->channels = png_get_channels(r->png, r->info);
  h->row_bytes = png_get_rowbytes(r->png, r->info);
  // Holds the result to one byte per sample: a row 10 pixels wide is 10 bytes when indexed and 40
  // otherwise.
  if (h->row_bytes != size_t(h->width) * size_t(h->channels)) {
    std::snprintf(r->message, sizeof r->message, "unsupported PNG layout");
    return false;
  }
  return true;
}

bool read_rows(Reader* r, png_bytepp rows) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  png_read_image(r->png, rows);
  // Reads on to the end of the file's chunks, so an error behind the pixels also fails the read.
  png_read_end(r->png, nullptr);
  return true;
}

bool read_palette(Reader* r, png_colorp* colours, int* count) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  *count = 0;
  // The colours stay in memory owned by the info structure and are valid only while the Reader
  // lives.
  if (!png_get_PLTE(r->png, r->info, colours, count)) *count = 0;
  return true;
}

// Truecolour pixels (RGBA) to indices and a palette.
}  // namespace

// Collects the distinct colours first and numbers them afterwards. The map is ordered by key, so
// the palette depends on which colours occur, not on where. p must already have a pixel for every
// four bytes of rgba.
void index_colours(const Bytes& rgba, Picture& p, Notes& notes) {
  // Opaque keys leave the top byte zero, so this one cannot collide with black, and hidden RGB
  // values under zero alpha do not use up entries.
  constexpr uint32_t clear = 0xFF000000u;  // the key of every fully transparent pixel
  std::map<uint32_t, uint8_t> index;
  size_t partial = 0, n = rgba.size() / 4;
  std::vector<uint32_t> keys(n);
  for (size_t i = 0; i < n; i++) {
    const uint8_t* c = &rgba[4 * i];
    if (c[3] != 0 && c[3] != 0xFF) partial++;
    keys[i] = c[3] == 0 ? clear : uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
    // Stops growing at 257 keys, enough to know there are too many. The exact number for the
    // message is then found by sorting.
    if (index.size() <= 256) index.emplace(keys[i], 0);
  }
  if (index.size() > 256) {
    std::vector<uint32_t> all = keys;
    std::sort(all.begin(), all.end());
    size_t distinct = size_t(std::unique(all.begin(), all.end()) - all.begin());
    throw Error("the picture has " + std::to_string(distinct) +
                " colours, more than the 256 of a palette");
  }
  int next = 0;
  auto put = [&](uint32_t key, uint8_t& slot) {
    slot = uint8_t(next);
    uint8_t rgb[3] = {uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
    if (key == clear) rgb[0] = rgb[1] = rgb[2] = 0;
    put_eight(p.palette, next++, rgb, notes);
  };
  // The clear key is the largest and would come last in the map. With clear, black and white
  // present, the indices are 0, 1 and 2.
  if (auto t = index.find(clear); t != index.end()) put(clear, t->second);
  for (auto& [key, slot] : index)
    if (key != clear) put(key, slot);
  for (size_t i = 0; i < n; i++) p.pixels[i] = index[keys[i]];
  p.palette_entries = next;
  if (partial)
    notes.warn(std::to_string(partial) + " partly transparent pixels are taken as opaque");
}

Picture read_png(Input data, Notes& notes) {
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) throw Error("not a PNG file");
  Reader r;
  r.data = data;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, on_error<Reader>, on_warning);
  if (r.png) r.info = png_create_info_struct(r.png);
  if (!r.png || !r.info) throw Error("out of memory");
  png_set_read_fn(r.png, &r, read_data);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Lets the fuzzer past the checksums to the decoding behind them.
  png_set_crc_action(r.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
  png_set_option(r.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
#endif
  Header h{};
  if (!read_header(&r, &h)) throw Error(r.message);
  Bytes raw(h.row_bytes * h.height);
  // The buffers live here and not in read_rows, where a jump out of libpng would skip their
  // destructors.
  std::vector<png_bytep> rows(h.height);
  for (png_uint_32 y = 0; y < h.height; y++) rows[y] = raw.data() + y * h.row_bytes;
  if (!read_rows(&r, rows.data())) throw Error(r.message);

  Picture p = blank(int(h.width), int(h.height));
  if (h.colour == PNG_COLOR_TYPE_PALETTE) {
    p.kind = "PNG indexed " + std::to_string(h.depth) + "-bit";
    png_colorp colours = nullptr;
    int count = 0;
    if (!read_palette(&r, &colours, &count)) throw Error(r.message);
    p.palette_entries = count;
    for (int k = 0; k < count && k < 256; k++) {
      uint8_t rgb[3] = {colours[k].red, colours[k].green, colours[k].blue};
      put_eight(p.palette, k, rgb, notes);
    }
    // Indexed rows are exactly width bytes long, as read_header checked, so the buffer already has
    // the layout of pixels.
    p.pixels = std::move(raw);
    // These indices are counted for the warning but left as they are.
    size_t past = size_t(
        std::count_if(p.pixels.begin(), p.pixels.end(), [&](uint8_t c) { return c >= count; }));
    if (past)
      notes.warn(std::to_string(past) + " pixels use colours past the PNG's palette of " +
                 std::to_string(count) + " entries (shown black)");
  } else {
    // Indexed by PNG colour type. Type 3, the indexed one, is handled by the branch above.
    static const char* names[] = {"grey", "", "RGB", "", "grey+alpha", "", "RGBA"};
    p.kind = std::string("PNG ") + (h.colour <= 6 ? names[h.colour] : "?") + " " +
             std::to_string(h.depth) + "-bit";
    index_colours(raw, p, notes);
  }
  return p;
}

namespace {
bool write_all(Writer* w, const Picture& p, png_colorp colours, png_bytepp rows) {
  if (setjmp(png_jmpbuf(w->png))) return false;
  png_set_IHDR(w->png, w->info, png_uint_32(p.width), png_uint_32(p.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // With all 256 entries written, no pixel byte can point past the palette.
  png_set_PLTE(w->png, w->info, colours, 256);
  png_set_rows(w->png, w->info, rows);
  png_write_png(w->png, w->info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}
}  // namespace

Bytes write_png(const Picture& p) {
  // Declared before the Writer, so it is destroyed after it.
  Bytes out;
  Writer w;
  w.out = &out;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, on_error<Writer>, on_warning);
  if (w.png) w.info = png_create_info_struct(w.png);
  if (!w.png || !w.info) throw Error("out of memory");
  png_set_write_fn(w.png, &w, write_data, flush_data);
  png_color colours[256];
  for (int k = 0; k < 256; k++)
    colours[k] = {to_eight(p.palette[size_t(3 * k)]), to_eight(p.palette[size_t(3 * k + 1)]),
                  to_eight(p.palette[size_t(3 * k + 2)])};
  std::vector<png_bytep> rows(size_t(p.height));
  // libpng's row type is not const, but writing without transformations only reads the rows.
  for (int y = 0; y < p.height; y++)
    rows[size_t(y)] = const_cast<png_bytep>(p.pixels.data() + size_t(y) * size_t(p.width));
  if (!write_all(&w, p, colours, rows.data())) throw Error(w.message);
  return out;
}

}  // namespace formats

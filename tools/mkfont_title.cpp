#include <cstring>

#include "mkfont.h"
#include "mkfont_glyphs.h"

namespace mkfont {
namespace {

constexpr int page_w = formats::sheet_width, page_h = formats::sheet_height;

// The title's palette, in ranges.
constexpr int sky = 0;        // 64 steps of night blue, top to bottom
constexpr int gold = 64;      // 64 steps of gold, light to dark
constexpr int shadow = 128;   // the big letters' drop shadow
constexpr int white = 129;    // small text
constexpr int pale = 130;     // the version number
constexpr int rainbow = 160;  // 64 hues for the colour bar

void set_rgb(formats::Picture& pg, int i, int r, int g, int b) {
  pg.palette[3 * i] = static_cast<uint8_t>(r);
  pg.palette[3 * i + 1] = static_cast<uint8_t>(g);
  pg.palette[3 * i + 2] = static_cast<uint8_t>(b);
}

void make_palette(formats::Picture& pg) {
  for (int i = 0; i < 64; i++) {
    set_rgb(pg, sky + i, i / 8, i / 12, 6 + i / 3);
    set_rgb(pg, gold + i, 63 - i / 3, 60 - i * 2 / 3, 36 - i * 36 / 63);
    // Hue circle: six segments of red, yellow, green, cyan, blue, magenta.
    const int seg = i / 11, t = (i % 11) * 63 / 10;
    const int up = t, down = 63 - t;
    const int rgb[6][3] = {{63, up, 0},   {down, 63, 0}, {0, 63, up},
                           {0, down, 63}, {up, 0, 63},   {63, 0, down}};
    set_rgb(pg, rainbow + i, rgb[seg % 6][0], rgb[seg % 6][1], rgb[seg % 6][2]);
  }
  set_rgb(pg, shadow, 1, 1, 4);
  set_rgb(pg, white, 63, 63, 63);
  set_rgb(pg, pale, 50, 56, 63);
}

// Draws `text` with each glyph pixel as an s x s block; `color` < 0 shades
// the blocks with the gold ramp from the text's top to its bottom.
void draw_big(formats::Picture& pg, const char* text, int x0, int y0, int s, int color) {
  for (int n = 0; text[n]; n++) {
    const glyph* g = find_glyph(text[n]);
    const int cx = x0 + n * 8 * s;
    if (!g) continue;
    for (int gy = 0; gy < glyph_rows; gy++)
      for (int gx = 0; g->rows[gy][gx]; gx++) {
        if (g->rows[gy][gx] != '#') continue;
        for (int y = 0; y < s; y++)
          for (int x = 0; x < s; x++) {
            const int py = gy * s + y;
            const int c = color >= 0 ? color : gold + py * 63 / (glyph_rows * s - 1);
            pg.at(cx + gx * s + x, y0 + py) = static_cast<uint8_t>(c);
          }
      }
  }
}

int text_width(const char* text) {
  int w = 0;
  for (int n = 0; text[n]; n++) w += text[n] == ' ' ? 4 : 8;
  return w;
}

// One line of plain text, blanks half-width like the interface's own text.
void draw_line(formats::Picture& pg, const char* text, int y, int color) {
  int x = (page_w - text_width(text)) / 2;
  char one[2] = {0, 0};
  for (int n = 0; text[n]; n++) {
    if (text[n] == ' ') {
      x += 4;
      continue;
    }
    one[0] = text[n];
    draw_big(pg, one, x, y, 1, color);
    x += 8;
  }
}

}  // namespace

formats::Picture title_picture() {
  formats::Picture pg = formats::blank(page_w, page_h);
  make_palette(pg);
  for (int y = 0; y < page_h; y++)
    for (int x = 0; x < page_w; x++) pg.at(x, y) = static_cast<uint8_t>(sky + y * 63 / 199);
  // A few fixed stars.
  for (int i = 0; i < 60; i++) pg.at((i * 97 + 13) % page_w, (i * 53 + 7) % 120) = pale;

  // "QZX" 8 times the glyph size, "3.1" 4 times, on one baseline.
  const int big = 8, x0 = 14, y0 = 34;
  draw_big(pg, "QZX", x0 + 4, y0 + 4, big, shadow);
  draw_big(pg, "QZX", x0, y0, big, -1);
  const int vx = x0 + 3 * 8 * big - big + 10, vy = y0 + 7 * big - 7 * 4;
  draw_big(pg, "3.1", vx + 2, vy + 2, 4, shadow);
  draw_big(pg, "3.1", vx, vy, 4, pale);

  draw_line(pg, "256-COLOUR BITMAP EDITOR", 124, white);
  for (int y = 140; y < 146; y++)
    for (int x = 32; x < 288; x++) pg.at(x, y) = static_cast<uint8_t>(rainbow + (x - 32) / 4);
  draw_line(pg, "PRESS ANY KEY", 176, pale);
  return pg;
}

}  // namespace mkfont

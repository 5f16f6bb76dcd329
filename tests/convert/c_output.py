"""The C output compiles as C99 and as C++; a tiny program prints the same
pixels, mask and palette."""

import os
import shutil
import subprocess
import sys

from common import convert_ok, fail, qzx_bytes, sample_sheet, write


C_MAIN = r"""
#include <stdio.h>
#include "%s"
int main(void) {
  int i, k;
  printf("%%d %%d %%d\n", GLYPH_WIDTH, GLYPH_HEIGHT, GLYPH_COUNT);
  for (i = 0; i < GLYPH_COUNT; i++) {
    for (k = 0; k < GLYPH_BYTES; k++) printf("%%d ", glyph_pixels[i][k]);
    for (k = 0; k < GLYPH_BYTES; k++) printf("%%d ", glyph_mask[i][k]);
    printf("\n");
  }
  for (k = 0; k < 768; k++) printf("%%d ", glyph_palette[k]);
  printf("\n");
  return 0;
}
"""

C_EXTERN_MAIN = r"""
#include <stdio.h>
#ifdef __cplusplus
extern "C" {
#endif
extern const unsigned char glyph_pixels[%d][%d];
extern const unsigned char glyph_mask[%d][%d];
extern const unsigned char glyph_palette[768];
#ifdef __cplusplus
}
#endif
int main(void) {
  int i, k;
  printf("%d %d %d\n");
  for (i = 0; i < %d; i++) {
    for (k = 0; k < %d; k++) printf("%%d ", glyph_pixels[i][k]);
    for (k = 0; k < %d; k++) printf("%%d ", glyph_mask[i][k]);
    printf("\n");
  }
  for (k = 0; k < 768; k++) printf("%%d ", glyph_palette[k]);
  printf("\n");
  return 0;
}
"""


def expected_print(pixels, palette, w, h, count, planar, mask):
    lines = [f"{w} {h} {count}"]
    span = (w + 3) // 4
    for i in range(count):
        cx, cy = (i * w) % 320, (i * w) // 320 * h
        def value(x, y, m):
            if x >= w:
                return 255 if m else 0
            c = pixels[(cy + y) * 320 + cx + x]
            if m:
                return 255 if c == mask else 0
            return 0 if c == mask else c
        order = ([(4 * k + p, y) for p in range(4) for y in range(h) for k in range(span)]
                 if planar else [(x, y) for y in range(h) for x in range(w)])
        vals = [value(x, y, False) for x, y in order] + [value(x, y, True) for x, y in order]
        lines.append("".join(f"{v} " for v in vals))
    lines.append("".join(f"{v} " for v in palette))
    return "\n".join(lines) + "\n"


def part_c_output(tool, _replay, top):
    pixels, palette = sample_sheet(4)
    sheet = os.path.join(top, "sheet.qzx")
    write(sheet, qzx_bytes(pixels, palette))
    mask = pixels[0]
    compilers = [c for c in (["cc", "-std=c99", "-pedantic", "-x", "c"],
                             ["c++", "-x", "c++"]) if shutil.which(c[0])]
    if not compilers:
        print("SKIP: no C compiler")
        sys.exit(77)
    for w, h, layout in ((8, 8, "linear"), (10, 6, "planar")):
        count = 7
        want = expected_print(pixels, palette, w, h, count, layout == "planar", mask)
        for ext in ("h", "c"):
            src = os.path.join(top, f"glyph.{ext}")
            convert_ok(tool, "--cells", f"{w}x{h}", "--count", count, "--layout", layout,
                       "--mask", mask, "--name", "glyph", sheet, src)
            nbytes = 4 * ((w + 3) // 4) * h if layout == "planar" else w * h
            main = os.path.join(top, "main.txt")
            with open(main, "w") as f:
                if ext == "h":
                    f.write(C_MAIN % src)
                else:
                    f.write(C_EXTERN_MAIN % (count, nbytes, count, nbytes, w, h, count, count,
                                             nbytes, nbytes))
            for cc in compilers:
                exe = os.path.join(top, "prog")
                units = [main] if ext == "h" else [main, src]
                build = subprocess.run([*cc, "-Wall", "-Wextra", "-Werror", *units, "-o", exe],
                                       capture_output=True, text=True)
                if build.returncode != 0:
                    fail(f"{cc[0]} on the .{ext} output ({layout}): {build.stderr[:2000]}")
                    continue
                got = subprocess.run([exe], capture_output=True, text=True).stdout
                if got != want:
                    fail(f"{cc[0]}, .{ext} output ({layout}): the program prints other pixels")

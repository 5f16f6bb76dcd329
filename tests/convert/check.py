#!/usr/bin/env python3
"""qzx-convert as a whole program, one part per call:

  check.py roundtrip|oracles|c_output|refusals QZX_CONVERT QZX_REPLAY

roundtrip  the exact round trips as a table, the .pcx against the editor's own
           save (qzx-replay loads the sheet and saves it as .pcx)
oracles    Pillow and ImageMagick read our PNG, GIF and PCX; PNGs they write
           read as expected
c_output   the C output compiles as C99 and as C++; a tiny program prints the
           same pixels, mask and palette
refusals   every refusal: its exit status and message, and nothing written
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

FAILURES = []


def fail(what):
    FAILURES.append(what)


def to_eight(v):
    return (v * 255 + 31) // 63


def run(tool, *args, cwd=None):
    p = subprocess.run([tool, *map(str, args)], capture_output=True, text=True, cwd=cwd,
                       timeout=60)
    return p.returncode, p.stdout, p.stderr


def sample_sheet(seed=1):
    """A sheet with runs of every length, lone pixels of every colour and a
    palette of every 6-bit value."""
    rnd = random.Random(seed)
    pixels = bytearray()
    while len(pixels) < 64000:
        n = rnd.choice([1, 1, 1, 2, 3, 62, 63, 64, 65, 130, 320])
        pixels += bytes([rnd.randrange(256)]) * n
    palette = bytes(rnd.randrange(64) for _ in range(768))
    return bytes(pixels[:64000]), palette


def qzx_bytes(pixels, palette):
    planes = bytearray()
    for p in range(4):
        for k in range(16000):
            planes.append(pixels[(k // 80) * 320 + 4 * (k % 80) + p])
    return b"QZX3.1 File\x1a" + palette + bytes(planes)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def convert_ok(tool, *args):
    status, out, err = run(tool, *args)
    if status != 0:
        fail(f"qzx-convert {' '.join(map(str, args))}: status {status}: {err.strip()}")
    return out, err


# ---------------------------------------------------------------------------

def editor_pcx(replay, qzx_data, top):
    """The .pcx the editor's own save writes for the sheet in qzx_data."""
    import scenario
    work = os.path.join(top, "editor")
    os.mkdir(work)
    write(os.path.join(work, scenario.FILE + ".qzx"), qzx_data)
    script = os.path.join(top, "script.txt")
    with open(script, "w") as f:
        f.write(scenario.replay_script(scenario.second_run(), top))
    status = subprocess.run([replay, script], cwd=work, stdout=subprocess.DEVNULL,
                            timeout=100).returncode
    if status != 0:
        fail(f"qzx-replay: status {status}")
        return None
    for entry in os.listdir(work):
        if entry.lower() == scenario.FILE + ".pcx":
            return read(os.path.join(work, entry))
    fail(f"the editor wrote no .pcx: {os.listdir(work)}")
    return None


def part_roundtrip(tool, replay, top):
    pixels, palette = sample_sheet()
    sheet = os.path.join(top, "sheet.qzx")
    write(sheet, qzx_bytes(pixels, palette))
    rows = []

    def row(name, ok):
        rows.append((name, ok))
        if not ok:
            fail(f"round trip {name} is not exact")

    p = lambda name: os.path.join(top, name)  # noqa: E731
    convert_ok(tool, sheet, p("a.png"))
    convert_ok(tool, p("a.png"), p("a.qzx"))
    row(".qzx -> .png -> .qzx byte-identical", read(p("a.qzx")) == read(sheet))

    convert_ok(tool, sheet, p("ours.pcx"))
    theirs = editor_pcx(replay, read(sheet), top)
    row(".qzx -> .pcx identical to the editor's S", theirs is not None and
        read(p("ours.pcx")) == theirs)

    if theirs is not None:
        write(p("editor.pcx"), theirs)
        convert_ok(tool, p("editor.pcx"), p("b.qzx"))
        convert_ok(tool, p("b.qzx"), p("b.pcx"))
        row(".pcx -> .qzx -> .pcx byte-identical", read(p("b.pcx")) == theirs)
        row(".pcx (editor's) -> .qzx gives the sheet", read(p("b.qzx")) == read(sheet))

    convert_ok(tool, sheet, p("a.gif"))
    convert_ok(tool, sheet, p("a.bin"))
    row(".qzx -> .bin (linear) is the sheet's pixels", read(p("a.bin")) == pixels)
    convert_ok(tool, "--layout", "planar", sheet, p("planar.bin"))
    row(".qzx -> .bin (planar) is the file's four planes", read(p("planar.bin")) ==
        read(sheet)[780:])

    # Palettes through each format, and through all of them in turn.
    convert_ok(tool, sheet, p("raw.pal"))
    row(".qzx -> raw .pal is the 6-bit palette", read(p("raw.pal")) == palette)
    for fmt, name in (("pal", "r.pal"), ("jasc", "j.pal"), ("gpl", "g.gpl")):
        convert_ok(tool, "--to", fmt, sheet, p(name))
        convert_ok(tool, p(name), p(name + ".back.pal"))
        row(f".qzx -> {fmt} -> raw .pal", read(p(name + ".back.pal")) == palette)
    convert_ok(tool, p("r.pal"), p("c1.gpl"))
    convert_ok(tool, p("c1.gpl"), "--to", "jasc", p("c2.pal"))
    convert_ok(tool, p("c2.pal"), p("c3.gpl"))
    convert_ok(tool, p("c3.gpl"), p("c4.pal"))
    row("raw .pal -> .gpl -> JASC -> .gpl -> raw .pal", read(p("c4.pal")) == palette)
    row("JASC written is read as JASC by content", read(p("c2.pal")).startswith(b"JASC-PAL\r\n"))

    # A region and cells as a strip keep their pixels.
    convert_ok(tool, "--rect", "3,5,40,20", sheet, p("r.png"))
    convert_ok(tool, p("r.png"), p("r.bin"))
    want = bytearray(64000)
    for y in range(20):
        want[y * 320:y * 320 + 40] = pixels[(5 + y) * 320 + 3:(5 + y) * 320 + 43]
    row("--rect -> .png -> sheet at the top left", read(p("r.bin")) == bytes(want))

    width = max(len(r[0]) for r in rows)
    print("round trip".ljust(width), "| exact")
    for name, ok in rows:
        print(name.ljust(width), "|", "yes" if ok else "NO")


# ---------------------------------------------------------------------------

def part_oracles(tool, _replay, top):
    from PIL import Image
    pixels, palette = sample_sheet(2)
    sheet = os.path.join(top, "sheet.qzx")
    write(sheet, qzx_bytes(pixels, palette))
    p = lambda name: os.path.join(top, name)  # noqa: E731
    magick = shutil.which("convert")
    for name, scale in (("o.png", to_eight), ("o.gif", to_eight), ("o.pcx", lambda v: v * 4)):
        convert_ok(tool, sheet, p(name))
        img = Image.open(p(name))
        if img.mode != "P" or img.size != (320, 200):
            fail(f"Pillow reads {name} as {img.mode} {img.size}")
            continue
        if img.tobytes() != pixels:
            fail(f"Pillow: {name} indices differ")
        want = bytes(scale(v) for v in palette)
        if bytes(img.getpalette()[:768]) != want:
            fail(f"Pillow: {name} palette differs")
        if magick:
            rgb = subprocess.run([magick, p(name), "rgb:-"], capture_output=True).stdout
            if rgb != bytes(want[c * 3 + k] for c in pixels for k in range(3)):
                fail(f"ImageMagick: {name} colours differ")

    # An animation: cells as frames, the delay and looping.
    convert_ok(tool, "--cells", "16x10", "--count", "5", "--delay", "70", sheet, p("anim.gif"))
    convert_ok(tool, "--frames", "0,0,16,10;16,0,16,10;32,0,16,10;48,0,16,10;64,0,16,10",
               sheet, p("strip.png"))
    img = Image.open(p("anim.gif"))
    if img.n_frames != 5 or img.info.get("loop") != 0 or img.info.get("duration") != 70:
        fail(f"Pillow: anim.gif has {img.n_frames} frames, info {img.info}")
    strip = Image.open(p("strip.png"))
    if strip.size != (80, 10):
        fail(f"strip.png is {strip.size}")
    for k in range(min(img.n_frames, 5)):
        img.seek(k)
        frame = img.convert("RGB").tobytes()
        want = bytes(to_eight(palette[pixels[y * 320 + 16 * k + x] * 3 + c])
                     for y in range(10) for x in range(16) for c in range(3))
        if frame != want:
            fail(f"Pillow: frame {k} of anim.gif differs")
        if strip.crop((16 * k, 0, 16 * k + 16, 10)).convert("RGB").tobytes() != want:
            fail(f"Pillow: frame {k} of strip.png differs")

    # PNGs written by others read as expected.
    rnd = random.Random(3)
    cases = []
    for bits in (1, 2, 4, 8):
        n = 1 << bits
        idx = bytes(rnd.randrange(n) for _ in range(37 * 13))
        pal = [rnd.randrange(64) * 4 for _ in range(3 * n)]
        im = Image.frombytes("P", (37, 13), idx)
        im.putpalette(pal)
        name = p(f"pil{bits}.png")
        im.save(name, bits=bits)
        cases.append((name, f"Pillow indexed {bits}-bit", idx, pal + [0] * (768 - len(pal))))
    colours = [(0, 0, 0), (255, 255, 255), (8, 64, 252), (255, 0, 0), (100, 200, 36)]
    ordered = sorted(colours)
    rgb_pix = [rnd.randrange(len(colours)) for _ in range(37 * 13)]
    idx = bytes(ordered.index(colours[i]) for i in rgb_pix)
    pal = [to_eight(v >> 2) for c in ordered for v in c]
    im = Image.new("RGB", (37, 13))
    im.putdata([colours[i] for i in rgb_pix])
    im.save(p("pilrgb.png"))
    cases.append((p("pilrgb.png"), "Pillow RGB, 5 colours", idx, pal + [0] * (768 - len(pal))))
    rgba = im.convert("RGBA")
    rgba.putpixel((0, 0), (9, 9, 9, 0))
    rgba.save(p("pilrgba.png"))
    colours_a = sorted(set(colours[i] for i in rgb_pix[1:]))
    idx_a = bytes([0]) + bytes(1 + colours_a.index(colours[i]) for i in rgb_pix[1:])
    pal_a = [0, 0, 0] + [to_eight(v >> 2) for c in colours_a for v in c]
    cases.append((p("pilrgba.png"), "Pillow RGBA, one clear pixel", idx_a,
                  pal_a + [0] * (768 - len(pal_a))))
    grey = bytes(rnd.choice([0, 68, 136, 204, 255]) for _ in range(37 * 13))
    Image.frombytes("L", (37, 13), grey).save(p("pilgrey.png"))
    levels = sorted(set(grey))
    cases.append((p("pilgrey.png"), "Pillow grey", bytes(levels.index(g) for g in grey),
                  [to_eight(g >> 2) for g in levels for _ in range(3)] + [0] * (768 - 3 *
                                                                               len(levels))))
    if magick:
        for kind, extra in (("PNG8", []), ("PNG24", []), ("PNG32", []),
                            ("PNG", ["-colorspace", "Gray", "-depth", "2"])):
            name = p(f"im-{kind}-{len(extra)}.png")
            subprocess.run([magick, p("pilrgb.png"), *extra, f"{kind}:{name}"], check=True)
            ref = Image.open(name)
            cases.append((name, f"ImageMagick {kind} {' '.join(extra)}", None, ref))

    for name, what, want_idx, want_pal in cases:
        out = name + ".qzx"
        status, _, err = run(tool, name, out)
        if status != 0:
            fail(f"{what}: status {status}: {err.strip()}")
            continue
        data = read(out)
        got_pal = data[12:780]
        got = bytes(data[780 + (x % 4) * 16000 + y * 80 + x // 4]
                    for y in range(13) for x in range(37))
        if want_idx is None:  # check the colours against Pillow's reading
            ref = want_pal.convert("RGB")
            bad = [(x, y) for y in range(13) for x in range(37)
                   if tuple(v >> 2 for v in ref.getpixel((x, y))) !=
                   tuple(got_pal[got[y * 37 + x] * 3 + c] for c in range(3))]
            if bad:
                fail(f"{what}: {len(bad)} pixels differ from Pillow's reading, first {bad[0]}")
            continue
        if got != want_idx:
            fail(f"{what}: indices differ")
        if got_pal != bytes(v >> 2 for v in want_pal):
            fail(f"{what}: palette differs")
        if err.strip():
            fail(f"{what}: unexpected warnings: {err.strip()}")
    print(f"read {len(cases)} PNGs written by Pillow and ImageMagick")


# ---------------------------------------------------------------------------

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


# ---------------------------------------------------------------------------

def part_refusals(tool, _replay, top):
    from PIL import Image
    pixels, palette = sample_sheet(5)
    src = os.path.join(top, "src")
    os.mkdir(src)
    s = lambda name: os.path.join(src, name)  # noqa: E731
    write(s("sheet.qzx"), qzx_bytes(pixels, palette))
    convert_ok(tool, s("sheet.qzx"), s("good.png"))
    convert_ok(tool, s("sheet.qzx"), s("good.pcx"))
    png = read(s("good.png"))
    write(s("cut.png"), png[:len(png) // 2])
    pcx = bytearray(read(s("good.pcx")))
    write(s("cut.pcx"), bytes(pcx[:2000]))
    pcx4 = bytearray(pcx)
    pcx4[3] = 4
    write(s("four.pcx"), bytes(pcx4))
    im = Image.new("RGB", (20, 20))
    im.putdata([(i % 256, i // 256 * 50, 7) for i in range(400)])
    im.save(s("many.png"))
    Image.new("P", (321, 10)).save(s("wide.png"))
    jasc = "JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 8 12\r\n"
    write(s("odd.pal"), jasc.encode())
    write(s("x.xyz"), b"hello")
    write(s("plain.pal"), palette)

    out = os.path.join(top, "out")
    os.mkdir(out)
    o = lambda name: os.path.join(out, name)  # noqa: E731
    cases = [
        # (arguments, exit status, message part, output that must not exist)
        ([s("none.png"), o("a.qzx")], 1, "none.png: cannot open: No such file", o("a.qzx")),
        ([s("x.xyz"), o("a.qzx")], 1, "x.xyz: unknown input format", o("a.qzx")),
        ([s("sheet.qzx"), o("a.xyz")], 2, "cannot tell the format", o("a.xyz")),
        ([s("cut.png"), o("a.qzx")], 1, "cut.png: damaged PNG", o("a.qzx")),
        ([s("cut.pcx"), o("a.qzx")], 1, "cut.pcx: PCX without a 256-colour palette", o("a.qzx")),
        ([s("four.pcx"), o("a.qzx")], 1, "four.pcx: PCX with 4 bits per pixel", o("a.qzx")),
        ([s("many.png"), o("a.qzx")], 1, "many.png: the picture has 400 colours", o("a.qzx")),
        ([s("wide.png"), o("a.qzx")], 1, "wide.png: the picture is 321x10, larger", o("a.qzx")),
        (["--rect", "300,190,30,10", s("sheet.qzx"), o("a.png")], 1,
         "sheet.qzx: the region 300,190,30,10 is outside the 320x200 picture", o("a.png")),
        (["--cells", "8x8", "--count", "2000", s("sheet.qzx"), o("a.gif")], 1,
         "fewer than 2000", o("a.gif")),
        ([s("plain.pal"), o("a.png")], 1, "plain.pal: a palette file holds no picture", o("a.png")),
        (["--strict", s("odd.pal"), o("a.gpl")], 1, "palette entry 0: red 1 (read as 0), green 2 (read as 0), blue 3", o("a.gpl")),
        ([s("sheet.qzx"), s("sheet.qzx")], 1, "is the input itself", None),
        ([], 2, "an input and an output are needed", None),
        (["--bogus", "a", "b"], 2, "unknown option --bogus", None),
        (["--rect", "1,2,3", s("sheet.qzx"), o("a.png")], 2, "--rect wants X,Y,W,H", o("a.png")),
        (["--mask", "3", s("sheet.qzx"), o("a.png")], 2, "--mask are for .c, .h and .bin",
         o("a.png")),
        (["--name", "1x", s("sheet.qzx"), o("a.h")], 2, "is not a C identifier", o("a.h")),
        (["-d", out, s("sheet.qzx")], 2, "-d needs --to FORMAT", None),
    ]
    sheet_before = read(s("sheet.qzx"))
    for args, status, message, absent in cases:
        got, _, err = run(tool, *args)
        if got != status or message not in err:
            fail(f"qzx-convert {' '.join(args)}: status {got}, stderr {err.strip()!r}; "
                 f"expected {status} and {message!r}")
        if got == 1 and len(err.strip().splitlines()) != 1:
            fail(f"qzx-convert {' '.join(args)}: more than one line: {err.strip()!r}")
        if absent and os.path.exists(absent):
            fail(f"qzx-convert {' '.join(args)}: wrote {absent}")
            os.remove(absent)
    if read(s("sheet.qzx")) != sheet_before:
        fail("an input was changed")
    status, _, err = run(tool, s("odd.pal"), o("odd.gpl"))
    if status != 0 or "warning: palette entry 0: red 1" not in err or "entry 1" in err:
        fail(f"a non-canonical palette value: status {status}, {err.strip()!r}")

    # A failure leaves an existing output as it was.
    write(o("keep.qzx"), b"old")
    run(tool, s("cut.png"), o("keep.qzx"))
    if read(o("keep.qzx")) != b"old":
        fail("a failed conversion changed the existing output")
    # Batch: the bad files fail alone, the rest are written, the summary counts.
    batch = os.path.join(top, "batch")
    os.mkdir(batch)
    inputs = [s("good.png"), s("cut.png"), s("good.pcx"), s("many.png"), s("sheet.qzx")]
    status, _, err = run(tool, "--to", "qzx", "-d", batch, "-j", "3", *inputs)
    written = sorted(os.listdir(batch))
    if status != 1 or written != ["good.qzx", "sheet.qzx"]:
        fail(f"batch: status {status}, wrote {written}, stderr {err.strip()!r}")
    if "qzx-convert: 2 of 5 files converted, 3 failed" not in err:
        fail(f"batch summary: {err.strip()!r}")
    if "/5 converted" in err:
        fail("batch: a progress line on a stderr that is not a terminal")
    if shutil.which("script"):  # stderr a terminal: the progress line is shown
        shown = subprocess.run(["script", "-qec", f"{tool} --to gif -d {batch} {s('good.png')}",
                                "/dev/null"], capture_output=True, timeout=60).stdout
        if b"\r\033[K1/1 converted" not in shown:
            fail(f"batch on a terminal: no progress line in {shown!r}")
    # good.png and good.pcx share an output name: the later one fails alone.
    if "is also the output of" not in err:
        fail(f"batch: no message for the shared output: {err.strip()!r}")
    for entry in os.listdir(out) + written:
        if entry.startswith("."):
            fail(f"a temporary file was left: {entry}")
    status, _, err = run(tool, "--to", "png", "-d", src, s("good.pcx"), s("good.png"))
    if status != 1 or "is the input" not in err or read(s("good.png")) != png:
        fail(f"batch over an input: status {status}, {err.strip()!r}")

    # A batch ended by SIGINT leaves no temporary file.
    many = os.path.join(top, "many")
    os.mkdir(many)
    for k in range(3000):
        os.link(s("sheet.qzx"), os.path.join(many, f"s{k}.qzx"))
    stopped = os.path.join(top, "stopped")
    os.mkdir(stopped)
    proc = subprocess.Popen([tool, "--to", "png", "-d", stopped, "-j", "4",
                             *sorted(os.path.join(many, n) for n in os.listdir(many))],
                            stderr=subprocess.DEVNULL)
    time.sleep(0.1)
    proc.send_signal(signal.SIGINT)
    proc.wait(timeout=60)
    left = [n for n in os.listdir(stopped) if n.startswith(".")]
    if left or proc.returncode not in (-signal.SIGINT, 0):
        fail(f"an interrupted batch: status {proc.returncode}, left {left[:3]}")
    shutil.rmtree(many)

    status, text, _ = run(tool, "--info", s("good.pcx"), s("odd.pal"))
    if status != 0 or "PCX 8-bit, 320x200, 256 palette entries" not in text or \
            "JASC palette, 2 entries" not in text:
        fail(f"--info: status {status}, {text!r}")
    for flag, want in (("--help", "Usage: qzx-convert"), ("--version", "qzx-convert ")):
        status, text, _ = run(tool, flag)
        if status != 0 or not text.startswith(want):
            fail(f"{flag}: status {status}, {text[:80]!r}")


def main():
    part, tool, replay = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    parts = {"roundtrip": part_roundtrip, "oracles": part_oracles, "c_output": part_c_output,
             "refusals": part_refusals}
    with tempfile.TemporaryDirectory() as top:
        parts[part](tool, replay, top)
    for f in FAILURES:
        print("FAIL:", f)
    sys.exit(1 if FAILURES else 0)


if __name__ == "__main__":
    main()

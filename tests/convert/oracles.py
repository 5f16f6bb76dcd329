"""Pillow and ImageMagick read our PNG, GIF and PCX; PNGs they write read as
expected."""

import os
import random
import shutil
import subprocess

from common import convert_ok, fail, qzx_bytes, read, run, sample_sheet, to_eight, write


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
        for kind, extra in (("PNG8", []), ("PNG24", []), ("PNG32", []), ("PNG48", []),
                            ("PNG8", ["-interlace", "PNG"]),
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

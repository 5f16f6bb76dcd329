"""Shared palettes: .hex, .act, JASC, GIMP and an indexed PNG's palette applied
with --palette and --palette-start, pixels unchanged or --remap'ed to the
nearest colour; the palette outputs; refusals with their line numbers."""

import os
import random

from common import convert_ok, fail, qzx_bytes, read, run, sample_sheet, to_eight, write


def planes_to_pixels(data):
    pixels = bytearray(64000)
    for p in range(4):
        for k in range(16000):
            pixels[(k // 80) * 320 + 4 * (k % 80) + p] = data[780 + p * 16000 + k]
    return bytes(pixels)


def nearest(palette, first, count, rgb):
    """The stated measure: least squared RGB distance of 6-bit values, lowest index first."""
    best = min(range(first, first + count),
               key=lambda k: (sum((palette[3 * k + c] - rgb[c]) ** 2 for c in range(3)), k))
    return best


def part_palettes(tool, _replay, top):
    from PIL import Image
    p = lambda name: os.path.join(top, name)  # noqa: E731
    pixels, palette = sample_sheet(11)
    write(p("s.qzx"), qzx_bytes(pixels, palette))
    rnd = random.Random(4)
    colours = [tuple(rnd.randrange(256) for _ in range(3)) for _ in range(20)]
    six = [c >> 2 for rgb in colours for c in rgb]  # the colour rule: an 8-bit value is v >> 2
    write(p("c.hex"), ("; a comment line is not a colour\n".replace(";", "#") +
                       "\n".join("%02x%02x%02X" % c for c in colours[:10]) + "\n\n#" +
                       "\n#".join("%02x%02x%02x" % c for c in colours[10:]) + "\n").encode())
    write(p("c.act"), bytes(v for c in colours for v in c) + bytes(768 - 60) + b"\x00\x14\xff\xff")
    write(p("c.pal"), ("JASC-PAL\r\n0100\r\n20\r\n" +
                       "".join("%d %d %d\r\n" % c for c in colours)).encode())
    write(p("c.gpl"), ("GIMP Palette\nName: c\nColumns: 4\n#\n" +
                       "".join("%3d %3d %3d\tc%d\n" % (*c, k) for k, c in enumerate(colours)))
          .encode())
    im = Image.new("P", (4, 4))
    im.putpalette([v for c in colours for v in c])
    im.save(p("c.png"))

    for name in ("c.hex", "c.act", "c.pal", "c.gpl", "c.png"):
        for start in (0, 236):
            out = p(f"out{start}.qzx")
            convert_ok(tool, "--palette", p(name), "--palette-start", str(start), p("s.qzx"), out)
            data = read(out)
            want = palette[:3 * start] + bytes(six) + palette[3 * start + 60:]
            if data[12:780] != want or planes_to_pixels(data) != pixels:
                fail(f"--palette {name} --palette-start {start}: other palette or pixels")
    # --remap: every pixel to the nearest of the new colours.
    convert_ok(tool, "--palette", p("c.hex"), "--palette-start", "100", "--remap", p("s.qzx"),
               p("remap.qzx"))
    data = read(p("remap.qzx"))
    new = bytearray(palette)
    new[300:360] = bytes(six)
    mapping = [nearest(new, 100, 20, palette[3 * c:3 * c + 3]) for c in range(256)]
    if planes_to_pixels(data) != bytes(mapping[v] for v in pixels) or data[12:780] != bytes(new):
        fail("--remap: not each pixel to the nearest new colour")
    # The palette outputs read back as they were written.
    for ext in ("hex", "act"):
        convert_ok(tool, p("s.qzx"), p(f"s.{ext}"))
        convert_ok(tool, "--palette", p(f"s.{ext}"), p("remap.qzx"), p(f"back.{ext}.qzx"))
        if read(p(f"back.{ext}.qzx"))[12:780] != palette:
            fail(f".{ext}: the palette does not read back as written")
    if read(p("s.hex")).decode().splitlines()[1] != "%02x%02x%02x" % tuple(
            to_eight(v) for v in palette[3:6]):
        fail(".hex: entry 1 is not written as RRGGBB under the colour rule")

    # Refusals name the line; nothing is written.
    write(p("many.hex"), "".join("%06x\n" % k for k in range(257)).encode())
    write(p("bad.hex"), b"ff0000\n00ff00\nnot a colour\n")
    write(p("many.gpl"), ("GIMP Palette\n#\n" + "1 2 3\n" * 257).encode())
    write(p("many.pal"), b"JASC-PAL\r\n0100\r\n300\r\n")
    write(p("bad.gpl"), b"GIMP Palette\n1 2 3\n4 5\n")
    write(p("short.act"), bytes(700))
    cases = [
        (["--palette", p("many.hex")], "hex palette line 257: more than the 256 colours"),
        (["--palette", p("bad.hex")], "hex palette line 3: expected RRGGBB, not 'not a colour'"),
        (["--palette", p("many.gpl")], "GIMP palette line 259: more than the 256 colours"),
        (["--palette", p("many.pal")], "JASC palette line 3: 300 colours, more than the 256"),
        (["--palette", p("bad.gpl")], "GIMP palette line 3: expected red, green and blue"),
        (["--palette", p("short.act")], "768 or 772 bytes, this file has 700"),
        (["--palette", p("c.hex"), "--palette-start", "240"],
         "has 20 colours: from entry 240 they run past entry 255"),
    ]
    for args, message in cases:
        status, _, err = run(tool, *args, p("s.qzx"), p("x.png"))
        if status != 1 or message not in err:
            fail(f"{' '.join(args)}: status {status}, {err.strip()!r}; expected {message!r}")
        if os.path.exists(p("x.png")):
            fail(f"{' '.join(args)}: wrote an output")
            os.remove(p("x.png"))
    status, _, err = run(tool, "--remap", p("s.qzx"), p("x.png"))
    if status != 2 or "--remap needs --palette FILE" not in err:
        fail(f"--remap alone: status {status}, {err.strip()!r}")

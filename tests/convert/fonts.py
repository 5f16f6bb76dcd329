"""Text-mode fonts: .fnt, PSF and BDF round trips through a sheet, read back
by independent readers (a small PSF reader here, Pillow's BDF and PCF
readers, bdftopcf, kbd's psfstriptable), --ink and --background, refusals."""

import os
import random
import shutil
import struct
import subprocess

from common import convert_ok, expect_refusals, fail, qzx_bytes, read, run, write


def random_glyphs(count, width, height, seed):
    """count glyphs as lists of rows, each row a list of 0/1 bits."""
    rnd = random.Random(seed)
    return [[[rnd.randrange(2) for _ in range(width)] for _ in range(height)]
            for _ in range(count)]


def row_bytes(row):
    out = bytearray((len(row) + 7) // 8)
    for x, bit in enumerate(row):
        if bit:
            out[x // 8] |= 0x80 >> (x % 8)
    return bytes(out)


def psf_glyphs(data):
    """An independent PSF reader: (width, height, glyphs as bit rows)."""
    if data[:4] == b"\x72\xb5\x4a\x86":
        _, header, _, count, size, height, width = struct.unpack("<7I", data[4:32])
        at = header
    elif data[:2] == b"\x36\x04":
        count, size, height, width, at = 512 if data[2] & 1 else 256, data[3], data[3], 8, 4
    else:
        raise ValueError("not a PSF font")
    span = (width + 7) // 8
    glyphs = []
    for g in range(count):
        b = data[at + g * size:at + (g + 1) * size]
        glyphs.append([[(b[y * span + x // 8] >> (7 - x % 8)) & 1 for x in range(width)]
                       for y in range(height)])
    return width, height, glyphs


def sheet_glyphs(pixels, width, height, count, background=0):
    """The glyphs of a 320x200 sheet's cells in rows of 320 // width."""
    cols = 320 // width
    return [[[int(pixels[(g // cols * height + y) * 320 + g % cols * width + x] != background)
              for x in range(width)] for y in range(height)] for g in range(count)]


def sheet_pixels(tool, path, top):
    """The sheet of a .qzx file, read through qzx-convert's PNG and Pillow."""
    from PIL import Image
    png = os.path.join(top, "look.png")
    convert_ok(tool, path, png)
    return bytes(Image.open(png).getdata())


def pillow_bits(image, width, height):
    px = image.load()
    return [[int(px[x, y] != 0) for x in range(width)] for y in range(height)]


def part_fonts(tool, _replay, top):
    p = lambda name: os.path.join(top, name)  # noqa: E731
    # .fnt -> sheet -> .fnt, and .psf and .bdf from the sheet back again, for each height.
    for height in (8, 14, 16):
        glyphs = random_glyphs(256, 8, height, height)
        fnt = b"".join(row_bytes(r) for g in glyphs for r in g)
        write(p("a.fnt"), fnt)
        convert_ok(tool, p("a.fnt"), p("a.qzx"))
        if sheet_glyphs(sheet_pixels(tool, p("a.qzx"), top), 8, height, 256) != glyphs:
            fail(f"8x{height}: the sheet does not hold the glyphs one a cell")
        cells = ["--cells", f"8x{height}", "--count", "256"]
        convert_ok(tool, *cells, p("a.qzx"), p("b.fnt"))
        if read(p("b.fnt")) != fnt:
            fail(f"8x{height}: .fnt -> sheet -> .fnt is not exact")
        for ext, named in (("psf", []), ("bdf", ["--name", "test"])):
            convert_ok(tool, *cells, *named, p("a.qzx"), p(f"a.{ext}"))
            convert_ok(tool, p(f"a.{ext}"), p(f"{ext}.qzx"))
            convert_ok(tool, *cells, *named, p(f"{ext}.qzx"), p(f"b.{ext}"))
            if read(p(f"{ext}.qzx")) != read(p("a.qzx")) or \
                    read(p(f"b.{ext}")) != read(p(f"a.{ext}")):
                fail(f"8x{height}: .{ext} -> sheet -> .{ext} is not exact")
        if psf_glyphs(read(p("a.psf"))) != (8, height, glyphs):
            fail(f"8x{height}: the PSF reader of the test reads other glyphs")
        check_bdf_oracles(p, glyphs, 8, height)
        check_bdf2psf(p, glyphs, height)
        check_kbd(p)

    # A wide PSF glyph (12x20, two bytes a row) and a PSF1 input.
    glyphs = random_glyphs(100, 12, 20, 5)
    rnd = random.Random(9)
    sheet = bytearray(64000)
    for g, glyph in enumerate(glyphs):
        for y, row in enumerate(glyph):
            for x, bit in enumerate(row):
                sheet[(g // 26 * 20 + y) * 320 + g % 26 * 12 + x] = 7 if bit else 0
    write(p("w.qzx"), qzx_bytes(bytes(sheet), bytes(rnd.randrange(64) for _ in range(768))))
    convert_ok(tool, "--cells", "12x20", "--count", "100", p("w.qzx"), p("w.psf"))
    if psf_glyphs(read(p("w.psf"))) != (12, 20, glyphs):
        fail("12x20: the PSF reader of the test reads other glyphs")
    psf1_glyphs = random_glyphs(256, 8, 16, 3)
    write(p("one.psf"), b"\x36\x04\x00\x10" + b"".join(row_bytes(r) for g in psf1_glyphs
                                                         for r in g))
    convert_ok(tool, p("one.psf"), p("one.qzx"))
    if sheet_glyphs(sheet_pixels(tool, p("one.qzx"), top), 8, 16, 256) != psf1_glyphs:
        fail("a PSF1 font does not give its glyphs")

    # --ink and --background, both ways; fewer cells give blank glyphs.
    convert_ok(tool, "--ink", "4", "--background", "1", p("one.psf"), p("ink.qzx"))
    pixels = sheet_pixels(tool, p("ink.qzx"), top)
    if set(pixels) != {1, 4} or sheet_glyphs(pixels, 8, 16, 256, 1) != psf1_glyphs:
        fail(f"--ink 4 --background 1: colours {sorted(set(pixels))}")
    convert_ok(tool, "--background", "1", "--cells", "8x16", "--count", "10", p("ink.qzx"),
               p("ten.fnt"))
    want = b"".join(row_bytes(r) for g in psf1_glyphs[:10] for r in g) + bytes(246 * 16)
    if read(p("ten.fnt")) != want:
        fail("--count 10: not ten glyphs then blank ones")

    # More glyphs than the sheet holds: the first that fit, and a warning.
    many = random_glyphs(512, 8, 16, 12)
    write(p("many.psf"), b"\x72\xb5\x4a\x86" + struct.pack("<7I", 0, 32, 0, 512, 16, 16, 8) +
          b"".join(row_bytes(r) for g in many for r in g))
    _, err = convert_ok(tool, p("many.psf"), p("many.qzx"))
    if "the first 480 are kept" not in err or \
            sheet_glyphs(sheet_pixels(tool, p("many.qzx"), top), 8, 16, 480) != many[:480]:
        fail(f"a PSF of 512 glyphs: not the first 480 kept with a warning ({err.strip()!r})")

    # Refusals: the message, nothing written.
    cases = []
    write(p("cut.psf"), read(p("w.psf"))[:100])
    write(p("huge.psf"), b"\x72\xb5\x4a\x86" + struct.pack("<7I", 0, 32, 0, 1 << 30, 16, 16, 8))
    write(p("bad.bdf"), read(p("a.bdf")).replace(b"BITMAP\n", b"BITMAP\nZZ\n", 1))
    write(p("odd.fnt"), bytes(1000))
    # Boxes near the limits of a long are refused, not overflowed.
    big, head = 1 << 62, b"STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 %d\nCHARS 1\n"
    glyph = b"STARTCHAR A\nENCODING 1\nBBX %d %d %d %d\nBITMAP\n80\nENDCHAR\nENDFONT\n"
    for name, text in (("fbb", head % big + glyph % (1, 1, 0, 0)),
                       ("bbx", head % 0 + glyph % (1, 1, -big, big)),
                       ("bbxw", head % 0 + glyph % (big, 1, 0, 0))):
        write(p(f"{name}.bdf"), text)
        cases.append(([p(f"{name}.bdf"), p("x.qzx")], 1, f"{big} is past +-65536"))
    cases += [
        (["--cells", "16x16", p("a.qzx"), p("x.fnt")], 1, "a raw font has glyphs of 8x8 to 8x16"),
        ([p("a.qzx"), p("x.fnt")], 2, "a raw BIOS font output needs --cells WxH"),
        (["--cells", "8x8", p("a.qzx"), p("x.fnt")], 1, "a raw font holds 256 glyphs, not 1000"),
        ([p("cut.psf"), p("x.qzx")], 1, "truncated PSF2 font (100 glyphs of 40 bytes"),
        ([p("huge.psf"), p("x.qzx")], 1, "truncated PSF2 font (1073741824 glyphs of 16 bytes"),
        ([p("bad.bdf"), p("x.qzx")], 1, "BDF line 23: not a row of hex digits"),
        ([p("many.psf"), "--strict", p("x.qzx")], 1,
         "PSF2 font of 512 glyphs of 8x16: the sheet holds 480, the first 480 are kept"),
        ([p("odd.fnt"), p("x.qzx")], 1, "this file has 1000 bytes"),
    ]
    expect_refusals(tool, cases)


def check_bdf_oracles(p, glyphs, width, height):
    from PIL import BdfFontFile, PcfFontFile
    with open(p("a.bdf"), "rb") as f:
        font = BdfFontFile.BdfFontFile(f)
    got = [pillow_bits(font.glyph[g][3], width, height) for g in range(len(glyphs))]
    if got != glyphs:
        fail(f"8x{height}: Pillow's BDF reader reads other glyphs")
    if not shutil.which("bdftopcf"):
        print("SKIP: bdftopcf is missing (apt-get install xfonts-utils)")
        return
    made = subprocess.run(["bdftopcf", "-o", p("a.pcf"), p("a.bdf")], capture_output=True,
                          text=True, timeout=60)
    if made.returncode != 0 or made.stderr:
        fail(f"bdftopcf: status {made.returncode}, {made.stderr.strip()!r}")
        return
    with open(p("a.pcf"), "rb") as f:
        pcf = PcfFontFile.PcfFontFile(f)
    if [pillow_bits(pcf.glyph[g][3], width, height) for g in range(len(glyphs))] != glyphs:
        fail(f"8x{height}: the PCF that bdftopcf made holds other glyphs")


def check_kbd(p):
    """kbd's psfstriptable reads our PSF and writes it back the same."""
    if not shutil.which("psfstriptable"):
        print("SKIP: psfstriptable is missing (apt-get install kbd)")
        return
    done = subprocess.run(["psfstriptable", p("a.psf"), p("kbd.psf")], capture_output=True,
                          text=True, timeout=60)
    if done.returncode != 0 or read(p("kbd.psf")) != read(p("a.psf")):
        fail(f"psfstriptable: status {done.returncode}, {done.stderr.strip()!r}, "
             "or other bytes than ours")


def check_bdf2psf(p, glyphs, height):
    """Debian's bdf2psf makes a console font of our BDF (it needs AVERAGE_WIDTH,
    FONT_ASCENT and FONT_DESCENT) with the glyph of each printable ASCII code."""
    if not shutil.which("bdf2psf"):
        print("SKIP: bdf2psf is missing (apt-get install bdf2psf)")
        return
    codes = range(0x21, 0x7F)
    write(p("ascii.set"), "".join(f"U+{c:04X}\n" for c in codes).encode())
    done = subprocess.run(["bdf2psf", "--fb", p("a.bdf"),
                           "/usr/share/bdf2psf/standard.equivalents", p("ascii.set"), "256",
                           p("b2p.psf")], capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        fail(f"bdf2psf 8x{height}: status {done.returncode}, {done.stderr.strip()!r}")
        return
    width, got_height, made = psf_glyphs(read(p("b2p.psf")))
    data = read(p("b2p.psf"))
    # The PSF1 Unicode table after the glyphs: codes of each glyph, ending in 0xFFFF.
    table = struct.unpack(f"<{(len(data) - 4 - 256 * height) // 2}H", data[4 + 256 * height:])
    position, by_code = 0, {}
    for v in table:
        if v == 0xFFFF:
            position += 1
        elif v != 0xFFFE:
            by_code.setdefault(v, position)
    wrong = [c for c in codes if c not in by_code or made[by_code[c]] != glyphs[c]]
    if (width, got_height) != (8, height) or wrong:
        fail(f"bdf2psf 8x{height}: a {width}x{got_height} font, codes {wrong[:5]} differ")

"""Deluxe Paint's LBM/BBM and Amiga ILBM: our PBM and ILBM read by netpbm's
ilbmtoppm, ppmtoilbm's files read back exactly, files made here from the IFF
layout (planes, masks, uncompressed, CRNG and CCRT), our CRNG chunks checked
against the layout, --cycle into an animated GIF checked with Pillow, and the
refusals."""

import os
import random
import shutil
import struct
import subprocess

from common import (convert_ok, expect_refusals, fail, qzx_bytes, read, run, sample_sheet,
                    to_eight, write)


def byterun1(row):
    """ByteRun1 as the IFF description gives it: a count n (0..127: n + 1
    literal bytes; -1..-127: the next byte 1 - n times)."""
    out, x = bytearray(), 0
    while x < len(row):
        run_end = x
        while run_end < len(row) and run_end - x < 128 and row[run_end] == row[x]:
            run_end += 1
        if run_end - x >= 2:
            out += bytes([257 - (run_end - x), row[x]])
            x = run_end
        else:
            out += bytes([0, row[x]])
            x += 1
    return bytes(out)


def chunk(kind, body):
    return kind + struct.pack(">I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def iff(form, width, height, pixels, cmap, planes=8, mask=None, packed=True, extra=b""):
    """A FORM ILBM (planar) or PBM (chunky) picture; mask: one bit a pixel."""
    bmhd = struct.pack(">HHhhBBBBHBBhh", width, height, 0, 0, planes, 1 if mask else 0,
                       1 if packed else 0, 0, 0, 10, 11, width, height)
    body = bytearray()
    for y in range(height):
        line = pixels[y * width:(y + 1) * width]
        rows = []
        if form == b"PBM ":
            rows.append(bytes(line) + b"\0" * (width % 2))
        else:
            span = (width + 15) // 16 * 2
            for p in range(planes):
                r = bytearray(span)
                for x, v in enumerate(line):
                    if v >> p & 1:
                        r[x // 8] |= 0x80 >> (x % 8)
                rows.append(bytes(r))
            if mask:
                r = bytearray(span)
                for x in range(width):
                    if mask[y * width + x]:
                        r[x // 8] |= 0x80 >> (x % 8)
                rows.append(bytes(r))
        for r in rows:
            body += byterun1(r) if packed else r
    inner = (form + chunk(b"BMHD", bmhd) + chunk(b"CMAP", bytes(cmap)) + extra +
             chunk(b"BODY", bytes(body)))
    return b"FORM" + struct.pack(">I", len(inner)) + inner


def chunks(data):
    """The chunks of a FORM as (id, body), checking the sizes and padding."""
    if data[:4] != b"FORM" or struct.unpack(">I", data[4:8])[0] != len(data) - 8:
        raise ValueError("not a FORM of its stated size")
    out, at = [], 12
    while at < len(data):
        kind, size = data[at:at + 4], struct.unpack(">I", data[at + 4:at + 8])[0]
        out.append((kind, data[at + 8:at + 8 + size]))
        at += 8 + size + size % 2
    if at != len(data):
        raise ValueError("chunks overrun the FORM")
    return out


def crng_ranges(data):
    """CRNG chunks: pad, rate (16384 = 60 steps a second), flags (1 active,
    2 reverse), low, high."""
    got = []
    for kind, body in chunks(data):
        if kind == b"CRNG":
            pad, rate, flags, low, high = struct.unpack(">hhhBB", body)
            got.append((pad, rate, flags, low, high))
    return got


def rgb_of(pixels, palette):
    return [tuple(to_eight(palette[3 * c + k]) for k in range(3)) for c in pixels]


def png_rgb(path, width, height):
    """The top left width x height of a PNG (qzx-convert writes a small
    picture at the top left of a sheet)."""
    from PIL import Image
    return list(Image.open(path).convert("RGB").crop((0, 0, width, height)).getdata())


def part_lbm(tool, _replay, top):
    from PIL import Image
    p = lambda name: os.path.join(top, name)  # noqa: E731
    pixels, palette = sample_sheet(21)
    write(p("s.qzx"), qzx_bytes(pixels, palette))
    want = rgb_of(pixels, palette)

    # Ours, both forms: exact round trips, and netpbm's reader sees the same picture.
    for name in ("s.lbm", "s.bbm", "s.iff", "s.ilbm"):
        convert_ok(tool, p("s.qzx"), p(name))
        convert_ok(tool, p(name), p("back.qzx"))
        if read(p("back.qzx")) != read(p("s.qzx")):
            fail(f"{name}: .qzx -> {name} -> .qzx is not exact")
        if shutil.which("ilbmtoppm"):
            done = subprocess.run(["ilbmtoppm", p(name)], capture_output=True, timeout=60)
            if done.returncode != 0:
                fail(f"ilbmtoppm {name}: status {done.returncode}, {done.stderr[-200:]!r}")
            else:
                write(p("n.ppm"), done.stdout)
                if list(Image.open(p("n.ppm")).convert("RGB").getdata()) != want:
                    fail(f"ilbmtoppm reads {name} as another picture")
    if read(p("s.lbm"))[8:12] != b"PBM " or read(p("s.iff"))[8:12] != b"ILBM":
        fail(".lbm is not written as PBM or .iff as ILBM")
    # A region (a brush) at its own size, odd width.
    convert_ok(tool, "--rect", "3,5,17,9", p("s.qzx"), p("brush.bbm"))
    convert_ok(tool, p("brush.bbm"), p("brush.png"))
    if png_rgb(p("brush.png"), 17, 9) != [want[(5 + y) * 320 + 3 + x] for y in range(9)
                                   for x in range(17)]:
        fail("a 17x9 brush does not read back as the region")

    # ppmtoilbm's ILBM of 1 to 8 planes, compressed or not, read back exactly.
    if shutil.which("ppmtoilbm"):
        rnd = random.Random(5)
        for planes in (1, 3, 5, 8):
            colours = [tuple(to_eight(rnd.randrange(64)) for _ in range(3))
                       for _ in range(1 << planes)]
            w, h = 37, 23
            image = [colours[rnd.randrange(len(colours))] for _ in range(w * h)]
            ppm = b"P6 %d %d 255\n" % (w, h) + b"".join(bytes(c) for c in image)
            write(p("in.ppm"), ppm)
            for method in ("none", "byterun1"):
                done = subprocess.run(["ppmtoilbm", "-fixplanes", str(planes), "-cmethod", method,
                                       p("in.ppm")], capture_output=True, timeout=60)
                write(p("n.iff"), done.stdout)
                convert_ok(tool, p("n.iff"), p("n.png"))
                if done.returncode != 0 or png_rgb(p("n.png"), w, h) != image:
                    fail(f"ppmtoilbm {planes} planes {method}: not read back exactly")
    else:
        print("SKIP: netpbm is missing (apt-get install netpbm)")

    # Made from the layout: PBM uncompressed (odd width), ILBM with a mask plane.
    rnd = random.Random(8)
    small = [rnd.randrange(256) for _ in range(13 * 7)]
    cmap = [to_eight(rnd.randrange(64)) for _ in range(768)]
    for name, data in (("raw.lbm", iff(b"PBM ", 13, 7, small, cmap, packed=False)),
                       ("five.iff", iff(b"ILBM", 13, 7, [v & 31 for v in small], cmap, 5,
                                        packed=False))):
        write(p(name), data)
        convert_ok(tool, p(name), p("x.png"))
        values = small if name == "raw.lbm" else [v & 31 for v in small]
        if png_rgb(p("x.png"), 13, 7) != [tuple(cmap[3 * v:3 * v + 3]) for v in values]:
            fail(f"{name}: not the picture made")
    write(p("mask.iff"), iff(b"ILBM", 13, 7, small, cmap, mask=[1, 0] * 46))
    _, err = convert_ok(tool, p("mask.iff"), p("x.png"))
    if "mask plane is left out" not in err or \
            png_rgb(p("x.png"), 13, 7) != [tuple(cmap[3 * v:3 * v + 3]) for v in small]:
        fail(f"a mask plane is not left out with a warning: {err.strip()!r}")

    # Cycling ranges: CRNG as the IFF description has it, CCRT, and --info.
    convert_ok(tool, "--cycle", "32-47:100,80-64:50,200-201", p("s.qzx"), p("c.lbm"))
    if crng_ranges(read(p("c.lbm"))) != [(0, 2731, 1, 32, 47), (0, 5461, 3, 64, 80),
                                         (0, 2731, 1, 200, 201)]:
        fail(f"--cycle: CRNG chunks {crng_ranges(read(p('c.lbm')))}")
    ccrt = chunk(b"CCRT", struct.pack(">hBBiih", -1, 10, 20, 0, 250000, 0))
    off = chunk(b"CRNG", struct.pack(">hhhBB", 0, 8192, 0, 1, 9))
    write(p("cc.lbm"), iff(b"PBM ", 13, 7, small, cmap, extra=ccrt + off))
    for name, text in (("c.lbm", "cycling 32-47 at 100 ms, 64-80 backwards at 50 ms, "
                                 "200-201 at 100 ms"),
                       ("cc.lbm", "cycling 10-20 backwards at 250 ms, 1-9 at 33 ms (off)")):
        _, out, _ = run(tool, "--info", p(name))
        if text not in out:
            fail(f"--info {name}: {out.strip()!r}, not {text!r}")
    # The ranges go on from an LBM into an LBM, and --cycle replaces them.
    convert_ok(tool, p("c.lbm"), p("c2.iff"))
    convert_ok(tool, "--cycle", "1-2:500", p("c.lbm"), p("c3.lbm"))
    if crng_ranges(read(p("c2.iff"))) != crng_ranges(read(p("c.lbm"))) or \
            crng_ranges(read(p("c3.lbm"))) != [(0, 546, 1, 1, 2)]:
        fail("the cycling ranges are not kept from LBM to LBM, or --cycle does not replace them")
    check_cycle_gif(tool, p, pixels, palette)

    # Refusals: the message, nothing written.
    os.remove(p("x.png"))
    def with_bmhd(data, **fields):
        at = data.index(b"BMHD") + 8
        b = bytearray(data)
        for offset, value in fields.values():
            b[at + offset] = value
        return bytes(b)
    base = iff(b"ILBM", 13, 7, small, cmap)
    camg = chunk(b"CAMG", struct.pack(">I", 0x800))
    write(p("deep.iff"), with_bmhd(base, planes=(8, 24)))
    write(p("ham.iff"), iff(b"ILBM", 13, 7, small, cmap, extra=camg))
    write(p("comp.iff"), with_bmhd(base, compression=(10, 2)))
    write(p("cut.iff"), base[:len(base) - 20])
    write(p("nobody.lbm"), b"FORM" + struct.pack(">I", 4) + b"PBM ")
    cases = [
        ([p("deep.iff")], 1, "ILBM of 24 planes: 1 to 8 are read"),
        ([p("ham.iff")], 1, "HAM pictures (hold-and-modify) are not read"),
        ([p("comp.iff")], 1, "LBM compression 2: uncompressed and ByteRun1 are read"),
        ([p("cut.iff")], 1, "truncated LBM"),
        ([p("nobody.lbm")], 1, "LBM without a picture (no BODY)"),
        (["--strict", p("mask.iff")], 1, "the LBM's mask plane is left out"),
        (["--cycle", "5-5", p("s.qzx")], 2, "a range of one entry does not cycle"),
        (["--cycle", "1-300", p("s.qzx")], 2, "--cycle wants a number from 0 to 255"),
        (["--cycle", "1-3", "--cells", "8x8", p("s.qzx"), p("x.gif")], 1,
         "it excludes --cells and --frames"),
        (["--cycle", "1-3", p("s.qzx"), p("x.pcx")], 2, "--cycle is for .gif, .lbm and .iff"),
        (["--cycle", "0-6:70,10-12:110", p("s.qzx"), p("x.gif")], 1,
         "come round together only after more than 1024 frames"),
    ]
    expect_refusals(tool, [(args + [p("x.png")] if args[-1].endswith(("qzx", ".iff", ".lbm"))
                            else args, status, message) for args, status, message in cases])


def check_cycle_gif(tool, p, pixels, palette):
    """--cycle into a GIF: one frame a step (the ranges' common turn), each
    frame the same pixels with the palette rotated, looping forever."""
    from PIL import Image
    convert_ok(tool, "--cycle", "10-13:100,40-38:200", p("s.qzx"), p("c.gif"))
    im = Image.open(p("c.gif"))
    frames = []
    try:
        while True:
            frames.append((list(im.convert("RGB").getdata()), im.info.get("duration")))
            im.seek(im.tell() + 1)
    except EOFError:
        pass
    # 100 ms and 200 ms: a frame each 100 ms; 4 steps of the first, 3 of the
    # second at half the speed: 12 frames.
    if len(frames) != 12 or im.info.get("loop") != 0:
        fail(f"--cycle GIF: {len(frames)} frames, loop {im.info.get('loop')}")
        return
    eight = [to_eight(v) for v in palette]
    for t, (shown, duration) in enumerate(frames):
        want = list(eight)
        for first, last, step, back in ((10, 13, t, False), (38, 40, t // 2, True)):
            n = last - first + 1
            for e in range(n):
                src = first + ((e + step) % n if back else (e - step) % n)
                want[3 * (first + e):3 * (first + e) + 3] = eight[3 * src:3 * src + 3]
        if shown != [tuple(want[3 * c:3 * c + 3]) for c in pixels] or duration != 100:
            fail(f"--cycle GIF frame {t}: not the palette rotated, or a delay of {duration}")
            return

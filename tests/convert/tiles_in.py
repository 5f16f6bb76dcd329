"""Tiled maps in: our own .tmx and .csv maps read back to the picture they
were cut from; maps made here from the TMX layout (CSV, base64, zlib and
gzip data; flips across, down and diagonal; two layers; a tile set with
margin and spacing) drawn to the pixels tmxrasterizer (Tiled) renders;
the refusals."""

import base64
import gzip
import os
import random
import shutil
import struct
import subprocess
import zlib

from common import convert_ok, expect_refusals, fail, read, to_eight

TW, TH = 8, 8


def tileset_png(path, tiles, across, palette, margin=0, spacing=0):
    """The tiles (each TW*TH indices) in rows of `across`, as an indexed PNG."""
    from PIL import Image
    down = (len(tiles) + across - 1) // across
    w = 2 * margin + across * TW + (across - 1) * spacing
    h = 2 * margin + down * TH + (down - 1) * spacing
    im = Image.new("P", (w, h), 0)
    im.putpalette([to_eight(v) for v in palette])
    for k, tile in enumerate(tiles):
        ox = margin + k % across * (TW + spacing)
        oy = margin + k // across * (TH + spacing)
        for y in range(TH):
            for x in range(TW):
                im.putpixel((ox + x, oy + y), tile[y * TW + x])
    im.save(path)
    return w, h


def tmx(columns, rows, layers, image, size, across, count, margin=0, spacing=0):
    """layers: (encoding, compression, gids) each."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<map version="1.10" orientation="orthogonal" renderorder="right-down" '
           f'width="{columns}" height="{rows}" tilewidth="{TW}" tileheight="{TH}" infinite="0">',
           f' <tileset firstgid="1" name="t" tilewidth="{TW}" tileheight="{TH}" '
           f'tilecount="{count}" columns="{across}" margin="{margin}" spacing="{spacing}">',
           f'  <image source="{image}" width="{size[0]}" height="{size[1]}"/>', ' </tileset>']
    for k, (encoding, compression, gids) in enumerate(layers):
        raw = b"".join(struct.pack("<I", g) for g in gids)
        if encoding == "csv":
            data = "\n" + ",\n".join(",".join(str(g) for g in gids[r * columns:(r + 1) * columns])
                                     for r in range(rows)) + "\n"
        else:
            packed = {"zlib": zlib.compress, "gzip": gzip.compress}.get(compression,
                                                                        lambda b: b)(raw)
            data = base64.b64encode(packed).decode()
        attrs = f'encoding="{encoding}"' + (f' compression="{compression}"' if compression else "")
        out += [f' <layer id="{k + 1}" name="l{k}" width="{columns}" height="{rows}">',
                f'  <data {attrs}>{data}</data>', " </layer>"]
    return ("\n".join(out) + "\n</map>\n").encode()


def rasterized(p, name):
    """tmxrasterizer's picture of the map as RGBA rows, or None."""
    from PIL import Image
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=p(""))
    done = subprocess.run(["tmxrasterizer", p(name), p("shown.png")], env=env,
                          capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        fail(f"tmxrasterizer {name}: status {done.returncode}, {done.stderr.strip()!r}")
        return None
    return list(Image.open(p("shown.png")).convert("RGBA").getdata())


def part_tiles_in(tool, _replay, top):
    from PIL import Image
    p = lambda name: os.path.join(top, name)  # noqa: E731
    rnd = random.Random(12)
    palette = [rnd.randrange(64) for _ in range(768)]

    # Our own maps read back to the picture they were cut from.
    im = Image.new("P", (64, 40))
    im.putpalette([to_eight(v) for v in palette])
    tiles = [[rnd.randrange(1, 256) for _ in range(TW * TH)] for _ in range(6)]
    for k in range(40):
        tile = tiles[rnd.randrange(6)]
        flip = rnd.randrange(4)
        for y in range(TH):
            for x in range(TW):
                sx, sy = (TW - 1 - x if flip & 1 else x), (TH - 1 - y if flip & 2 else y)
                im.putpixel((k % 8 * TW + x, k // 8 * TH + y), tile[sy * TW + sx])
    im.save(p("pic.png"))
    want = list(im.getdata())
    for name, extra in (("pic.tmx", []), ("pic.csv", ["--tiles", f"{TW}x{TH}"])):
        convert_ok(tool, "--tiles", f"{TW}x{TH}", "--flips", p("pic.png"), p(name))
        convert_ok(tool, *extra, p(name), p("back.png"))
        got = list(Image.open(p("back.png")).crop((0, 0, 64, 40)).getdata())
        if got != want:
            fail(f"{name}: read back, not the picture it was cut from")

    # Maps made from the layout, against tmxrasterizer.
    if not shutil.which("tmxrasterizer"):
        print("SKIP: tmxrasterizer is missing (apt-get install tiled)")
        return
    columns, rows = 7, 5
    flips = [0, 0x80000000, 0x40000000, 0xC0000000, 0x20000000, 0xA0000000, 0x60000000]
    for margin, spacing in ((0, 0), (2, 1)):
        size = tileset_png(p("set.png"), tiles, 4, palette, margin, spacing)
        for encoding, compression in (("csv", ""), ("base64", ""), ("base64", "zlib"),
                                      ("base64", "gzip")):
            lower = [rnd.randrange(1, 7) | rnd.choice(flips) for _ in range(columns * rows)]
            upper = [rnd.choice([0, 0, rnd.randrange(1, 7) | rnd.choice(flips)])
                     for _ in range(columns * rows)]
            upper[0] = 0
            lower[0] = 0  # a cell without any tile
            data = tmx(columns, rows, [(encoding, compression, lower),
                                       (encoding, compression, upper)],
                       "set.png", size, 4, 6, margin, spacing)
            with open(p("m.tmx"), "wb") as f:
                f.write(data)
            what = f"{encoding} {compression or 'raw'}, margin {margin}, spacing {spacing}"
            shown = rasterized(p, "m.tmx")
            convert_ok(tool, p("m.tmx"), p("m.png"))
            ours = Image.open(p("m.png")).convert("RGB")
            ours = list(ours.crop((0, 0, columns * TW, rows * TH)).getdata())
            black = tuple(to_eight(v) for v in palette[:3])
            if shown is None or len(shown) != len(ours) or \
                    any(o != (s[:3] if s[3] else black) for o, s in zip(ours, shown)):
                fail(f"a map of {what}: not the pixels tmxrasterizer draws")

    # Refusals.
    good = read(p("m.tmx")).decode()
    variants = {
        "external.tmx": good.replace('name="t"', 'source="t.tsx"'),
        "iso.tmx": good.replace("orthogonal", "isometric"),
        "two.tmx": good.replace(" </tileset>", ' </tileset>\n <tileset firstgid="9" '
                                f'tilewidth="{TW}" tileheight="{TH}" columns="1"/>'),
        "nofile.tmx": good.replace('source="set.png"', 'source="gone.png"'),
        "cut.tmx": good[:len(good) // 2],
        "past.tmx": tmx(2, 1, [("csv", "", [1, 99])], "set.png", (40, 20), 4, 6).decode(),
        "short.tmx": tmx(2, 2, [("csv", "", [1, 2, 3])], "set.png", (40, 20), 4, 6).decode(),
        "zip.tmx": good.replace('compression="gzip">', 'compression="gzip">H4sI'),
        "zstd.tmx": good.replace('compression="gzip"', 'compression="zstd"'),
    }
    for name, text in variants.items():
        with open(p(name), "w") as f:
            f.write(text)
    expect_refusals(tool, [
        ([p("external.tmx"), p("x.png")], 1, "external tile set (.tsx) are not read"),
        ([p("iso.tmx"), p("x.png")], 1, "isometric orientation are not read"),
        ([p("two.tmx"), p("x.png")], 1, "more than one tile set are not read"),
        ([p("nofile.tmx"), p("x.png")], 1, "gone.png: cannot open"),
        ([p("cut.tmx"), p("x.png")], 1, "TMX line"),
        ([p("past.tmx"), p("x.png")], 1, "tile 99 is not in the tile set (6 tiles from 1)"),
        ([p("short.tmx"), p("x.png")], 1, "3 tiles, the map has 4"),
        ([p("zip.tmx"), p("x.png")], 1, "does not hold the layer's tiles"),
        ([p("zstd.tmx"), p("x.png")], 1, "compressed by zstd: zlib and gzip are read"),
        ([p("pic.csv"), p("x.png")], 1, "reading a tile map CSV needs --tiles WxH"),
    ])

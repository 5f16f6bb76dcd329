"""Tile maps: the distinct tiles (mirror images merged with --flips), the
Tiled map and its tile set read back by an independent reader and rendered by
tmxrasterizer to exactly the input; CSV and C maps; --info --tiles."""

import os
import random
import shutil
import subprocess
import xml.etree.ElementTree as ET

from common import convert_ok, fail, read, run, to_eight

TW, TH = 16, 8


def tiled_picture(width, height, seed):
    """A picture of random tiles, each shown as it is or mirrored, and the
    numbers of distinct tiles without and with mirrors merged."""
    rnd = random.Random(seed)
    base = [[[rnd.randrange(256) for _ in range(TW)] for _ in range(TH)] for _ in range(12)]
    pixels = bytearray(width * height)
    variants = set()
    used = set()
    for ty in range(height // TH):
        for tx in range(width // TW):
            k, across, down = rnd.randrange(12), rnd.randrange(2), rnd.randrange(2)
            used.add(k)
            variants.add((k, across, down))
            for y in range(TH):
                for x in range(TW):
                    sx, sy = TW - 1 - x if across else x, TH - 1 - y if down else y
                    pixels[(ty * TH + y) * width + tx * TW + x] = base[k][sy][sx]
    return bytes(pixels), len(variants), len(used)


def rebuild(tmx_path):
    """The picture a TMX map and its tile set show, read without qzx-convert."""
    from PIL import Image
    root = ET.parse(tmx_path).getroot()
    tileset = root.find("tileset")
    tw, th, cols = (int(tileset.get(k)) for k in ("tilewidth", "tileheight", "columns"))
    image = Image.open(os.path.join(os.path.dirname(tmx_path), tileset.find("image").get("source")))
    tiles = image.load()
    mw, mh = int(root.get("width")), int(root.get("height"))
    gids = [int(v) for v in root.find("layer/data").text.replace("\n", "").split(",")]
    out = bytearray(mw * tw * mh * th)
    for k, gid in enumerate(gids):
        across, down, index = gid & 0x80000000, gid & 0x40000000, (gid & 0x1FFFFFFF) - 1
        ox, oy = index % cols * tw, index // cols * th
        for y in range(th):
            for x in range(tw):
                sx, sy = tw - 1 - x if across else x, th - 1 - y if down else y
                out[(k // mw * th + y) * mw * tw + k % mw * tw + x] = tiles[ox + sx, oy + sy]
    return bytes(out), gids, image.getpalette()


def part_tiles(tool, _replay, top):
    from PIL import Image
    p = lambda name: os.path.join(top, name)  # noqa: E731
    rnd = random.Random(3)
    palette = [rnd.randrange(64) for _ in range(768)]
    for width, height in ((320, 200), (640, 400)):
        pixels, variants, used = tiled_picture(width, height, width)
        im = Image.new("P", (width, height))
        im.putpalette([to_eight(v) for v in palette])
        im.putdata(pixels)
        im.save(p("in.png"))
        for flips, distinct in (([], variants), (["--flips"], used)):
            convert_ok(tool, "--tiles", f"{TW}x{TH}", *flips, p("in.png"), p("map.tmx"))
            got, gids, _ = rebuild(p("map.tmx"))
            root = ET.parse(p("map.tmx")).getroot()
            if got != pixels or int(root.find("tileset").get("tilecount")) != distinct:
                fail(f"{width}x{height} {flips}: the map and tile set do not give the picture "
                     f"with {distinct} tiles")
            render(p, pixels, palette, f"{width}x{height} {flips}")
            convert_ok(tool, "--tiles", f"{TW}x{TH}", *flips, p("in.png"), p("map.csv"))
            csv = [int(v) for v in read(p("map.csv")).decode().replace("\n", "").split(",")]
            if csv != [(g & 0x1FFFFFFF) - 1 | (g & 0xE0000000) for g in gids]:
                fail(f"{width}x{height} {flips}: the CSV map is not the TMX map from 0")
            _, text, _ = run(tool, "--info", "--tiles", f"{TW}x{TH}", *flips, p("in.png"))
            if f"{len(gids)} tiles of {TW}x{TH}, {distinct} distinct" not in text:
                fail(f"--info --tiles {flips}: {text.strip()!r}")
    check_c_map(tool, p)

    cases = [
        (["--tiles", "8x8", p("in.png"), p("x.png")], 2, "--tiles is for"),
        ([p("in.png"), p("x.tmx")], 2, "a Tiled map output needs --tiles WxH"),
        (["--to", "tmx", "--tiles", "8x8", p("in.png"), "-"], 2, "writes files beside it"),
        (["--tiles", "8x8", "--rect", "600,0,50,8", p("in.png"), p("x.tmx")], 1,
         "is outside the 640x400 picture"),
    ]
    for args, status, message in cases:
        got, _, err = run(tool, *args)
        if got != status or message not in err:
            fail(f"qzx-convert {' '.join(args)}: status {got}, {err.strip()!r}; "
                 f"expected {status} and {message!r}")
    if os.path.exists(p("x.tmx")) or os.path.exists(p("x.png")):
        fail("a refused tile map wrote a file")

    # The tile set beside the map is never the input: picture.png gives
    # picture-tiles.png (once more -tiles where that is the input too).
    for name, tiles in (("picture.png", "picture-tiles.png"),
                        ("picture-tiles.png", "picture-tiles-tiles.png")):
        shutil.copy(p("in.png"), p(name))
        before = read(p(name))
        convert_ok(tool, "--tiles", f"{TW}x{TH}", p(name), p(name[:-4] + ".tmx"))
        source = ET.parse(p(name[:-4] + ".tmx")).getroot().find("tileset/image").get("source")
        if read(p(name)) != before or source != tiles or not os.path.exists(p(tiles)):
            fail(f"--tiles {name} -> {name[:-4]}.tmx: the tile set is {source!r}, "
                 "or the input changed")


def render(p, pixels, palette, what):
    """tmxrasterizer (Tiled) renders the map to exactly the input's colours."""
    from PIL import Image
    if not shutil.which("tmxrasterizer"):
        print("SKIP: tmxrasterizer is missing (apt-get install tiled)")
        return
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=p(""))
    done = subprocess.run(["tmxrasterizer", p("map.tmx"), p("shown.png")], env=env,
                          capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        fail(f"tmxrasterizer {what}: status {done.returncode}, {done.stderr.strip()!r}")
        return
    shown = list(Image.open(p("shown.png")).convert("RGBA").getdata())
    want = [(to_eight(palette[3 * c]), to_eight(palette[3 * c + 1]), to_eight(palette[3 * c + 2]),
             255) for c in pixels]
    if shown != want:
        wrong = sum(a != b for a, b in zip(shown, want))
        fail(f"tmxrasterizer {what}: {wrong} pixels differ from the input")


def check_c_map(tool, p):
    """The C map compiles; a tiny program prints the tile of every cell."""
    cc = shutil.which("cc") or shutil.which("gcc")
    if not cc:
        print("SKIP: no C compiler")
        return
    convert_ok(tool, "--tiles", f"{TW}x{TH}", "--flips", "--name", "level", p("in.png"),
               p("level.h"))
    with open(p("main.c"), "w") as f:
        f.write('#include <stdio.h>\n#include "level.h"\nint main(void) { unsigned i;\n'
                '  for (i = 0; i < LEVEL_MAP_WIDTH * LEVEL_MAP_HEIGHT; i++)\n'
                '    printf("%lu,", (unsigned long)level_map[i]);\n'
                '  printf("%d %d", LEVEL_COUNT, level_pixels[LEVEL_COUNT - 1][LEVEL_BYTES - 1]);\n'
                '  return 0; }\n')
    built = subprocess.run([cc, "-std=c99", "-Wall", "-Werror", "-o", p("main"), p("main.c")],
                           capture_output=True, text=True, timeout=60)
    if built.returncode != 0:
        fail(f"the C tile map does not compile: {built.stderr.strip()[:300]!r}")
        return
    printed = subprocess.run([p("main")], capture_output=True, text=True, timeout=60).stdout
    convert_ok(tool, "--tiles", f"{TW}x{TH}", "--flips", p("in.png"), p("level.csv"))
    csv = read(p("level.csv")).decode().replace("\n", "")
    cells, tail = printed.rsplit(",", 1)
    from PIL import Image
    tiles = Image.open(p("level.png"))
    count = int(ET.parse(p("map.tmx")).getroot().find("tileset").get("tilecount"))
    last = tiles.getpixel(((count - 1) % (tiles.width // TW) * TW + TW - 1,
                           (count - 1) // (tiles.width // TW) * TH + TH - 1))
    if cells != csv or tail != f"{count} {last}":
        fail(f"the C tile map: {printed[:80]!r}... against the CSV {csv[:80]!r}...")

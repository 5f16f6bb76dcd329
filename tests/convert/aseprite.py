"""Aseprite sprites in: files made here from the published layout (indexed,
grey and RGBA; visible, hidden and grouped layers; layer and cel opacity;
raw, zlib and linked cels; the palette chunk), parsed by npm's ase-parser,
flattened here from what it parsed and compared with qzx-convert's sheet;
--frame, every frame in cells, and the refusals."""

import json
import os
import random
import shutil
import struct
import subprocess
import zlib

from common import convert_ok, expect_refusals, fail, to_eight, write

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def string(text):
    data = text.encode()
    return struct.pack("<H", len(data)) + data


def chunk(kind, body):
    return struct.pack("<IH", len(body) + 6, kind) + body


def layer(name, visible=True, level=0, opacity=255, blend=0, group=False, background=False):
    flags = (1 if visible else 0) | 2 | (8 if background else 0)
    return chunk(0x2004, struct.pack("<HHHHHHB3x", flags, 1 if group else 0, level, 0, 0, blend,
                                     opacity) + string(name))


def cel(index, x, y, w, h, pixels, opacity=255, packed=True):
    head = struct.pack("<HhhBHh5x", index, x, y, opacity, 2 if packed else 0, 0)
    return chunk(0x2005, head + struct.pack("<HH", w, h) +
                 (zlib.compress(pixels) if packed else pixels))


def linked(index, frame):
    return chunk(0x2005, struct.pack("<HhhBHh5xH", index, 0, 0, 255, 1, 0, frame))


def palette_chunk(colours):
    body = struct.pack("<III8x", len(colours), 0, len(colours) - 1)
    for k, (r, g, b) in enumerate(colours):
        named = k % 5 == 0
        body += struct.pack("<HBBBB", 1 if named else 0, r, g, b, 255)
        if named:
            body += string(f"c{k}")
    return chunk(0x2019, body)


def sprite(width, height, depth, frames, transparent=0):
    """frames: a list of lists of chunks."""
    body = b""
    for chunks in frames:
        data = b"".join(chunks)
        body += struct.pack("<IHHH2xI", 16 + len(data), 0xF1FA, min(len(chunks), 0xFFFF), 100,
                            len(chunks)) + data
    header = struct.pack("<IHHHHHIH8xB3xHBB", 128 + len(body), 0xA5E0, len(frames), width,
                         height, depth, 1, 100, transparent, 256, 1, 1)
    return header + bytes(128 - len(header)) + body


def parsed(path):
    """What ase-parser reads: layers, palette and each frame's cels."""
    script = (
        "const Aseprite = require('ase-parser'); const fs = require('fs');"
        "const a = new Aseprite(fs.readFileSync(process.argv[1]), 'x'); a.parse();"
        "console.log(JSON.stringify({width: a.width, height: a.height, depth: a.colorDepth,"
        " transparent: a.paletteIndex, layers: a.layers,"
        " palette: a.palette ? a.palette.colors : [],"
        " frames: a.frames.map(f => f.cels.map(c => ({layer: c.layerIndex, x: c.xpos, y: c.ypos,"
        "  opacity: c.opacity, w: c.w, h: c.h, link: c.link, z: c.zIndex,"
        "  data: c.rawCelData ? Buffer.from(c.rawCelData).toString('base64') : null})))}));")
    env = dict(os.environ, NODE_PATH=os.path.join(ROOT, "build", "npm", "node_modules"))
    done = subprocess.run(["node", "-e", script, path], capture_output=True, text=True,
                          timeout=60, env=env)
    if done.returncode != 0:
        raise RuntimeError(done.stderr.strip()[-300:])
    return json.loads(done.stdout)


def flatten(a, frame):
    """The frame drawn as the converter documents it: visible layers (and
    their groups) bottom to top, a cel's opacity times its layer's, normal
    blending; indexed sprites skip the transparent index outside background
    layers. Gives indices (indexed) or RGBA tuples."""
    import base64
    w, h, depth = a["width"], a["height"], a["depth"]
    shown, levels = [], []
    for layer_ in a["layers"]:
        level, flags = layer_["layerChildLevel"], layer_["flags"]
        parent = level == 0 or levels[level - 1]
        visible = flags["visible"] and not flags["reference"] and parent
        levels[level:] = [visible]
        shown.append(visible and layer_["type"] == 0)
    out = [a["transparent"]] * (w * h) if depth == 8 else [(0, 0, 0, 0)] * (w * h)
    cels = a["frames"][frame]
    for c in cels:
        if c.get("link") is not None:
            c.update(next(o for o in a["frames"][c["link"]] if o["layer"] == c["layer"]))
    for c in sorted(cels, key=lambda c: (c["layer"] + c["z"], c["z"])):
        lay = a["layers"][c["layer"]]
        if not shown[c["layer"]]:
            continue
        opacity = (c["opacity"] * lay["opacity"] + 127) // 255
        if opacity == 0:
            continue
        data = base64.b64decode(c["data"])
        for y in range(c["h"]):
            for x in range(c["w"]):
                px, py = c["x"] + x, c["y"] + y
                if not (0 <= px < w and 0 <= py < h):
                    continue
                k, at = py * w + px, y * c["w"] + x
                if depth == 8:
                    if data[at] != a["transparent"] or lay["flags"]["background"]:
                        out[k] = data[at]
                    continue
                src = tuple(data[4 * at:4 * at + 4]) if depth == 32 else \
                    (data[2 * at],) * 3 + (data[2 * at + 1],)
                alpha = (src[3] * opacity + 127) // 255
                if alpha == 0:
                    continue
                below = out[k][3] * (255 - alpha)
                total = alpha * 255 + below
                out[k] = tuple((src[i] * alpha * 255 + out[k][i] * below + total // 2) // total
                               for i in range(3)) + ((total + 127) // 255,)
    return out


def shown_rgb(a, pixels):
    """The colours the sheet should show for flattened pixels (6-bit values
    under the colour rule; fully transparent as black)."""
    if a["depth"] == 8:
        pal = {k: (c["red"], c["green"], c["blue"]) for k, c in enumerate(a["palette"])}
        return [tuple(to_eight(v >> 2) for v in pal.get(p, (0, 0, 0))) for p in pixels]
    return [(0, 0, 0) if p[3] == 0 else tuple(to_eight(v >> 2) for v in p[:3]) for p in pixels]


def fixtures():
    """name -> (bytes, frames): a sprite of each colour depth, small enough
    that all its frames hold at most 256 colours."""
    rnd = random.Random(6)
    six = lambda: to_eight(rnd.randrange(64))  # noqa: E731
    colours = [(six(), six(), six()) for _ in range(40)]
    w, h = 12, 10

    def noise(n, depth):
        if depth == 8:
            return bytes(rnd.choice([0, 0] + list(range(1, 40))) for _ in range(n))
        alpha = lambda: rnd.choice([0, 255, 255, 90])  # noqa: E731
        if depth == 16:
            return b"".join(bytes([rnd.choice(colours)[0], alpha()]) for _ in range(n))
        return b"".join(bytes(rnd.choice(colours)) + bytes([alpha()]) for _ in range(n))

    out = {}
    for depth in (8, 16, 32):
        first = [palette_chunk(colours), layer("back", background=depth == 8),
                 layer("hidden", visible=False), layer("group", group=True),
                 layer("in group", level=1, opacity=200), layer("top", opacity=255),
                 cel(0, 0, 0, w, h, noise(w * h, depth), packed=False),
                 cel(1, 2, 2, 6, 6, noise(36, depth)),
                 cel(3, -3, 4, 8, 5, noise(40, depth), opacity=160),
                 cel(4, 7, -2, 7, 6, noise(42, depth))]
        second = [linked(0, 0), cel(3, 5, 5, 4, 4, noise(16, depth)), linked(4, 0)]
        out[f"s{depth}.aseprite"] = (sprite(w, h, depth, [first, second]), 2)
    return out


def part_aseprite(tool, _replay, top):
    from PIL import Image
    p = lambda name: os.path.join(top, name)  # noqa: E731
    if not shutil.which("node") or \
            not os.path.isdir(os.path.join(ROOT, "build", "npm", "node_modules", "ase-parser")):
        print("SKIP: npm's ase-parser is missing (scripts/setup.sh --test installs it)")
        return
    for name, (data, frames) in fixtures().items():
        write(p(name), data)
        a = parsed(p(name))
        for frame in range(frames):
            convert_ok(tool, "--frame", str(frame), p(name), p("f.png"))
            got = list(Image.open(p("f.png")).convert("RGB").crop((0, 0, 12, 10)).getdata())
            if got != shown_rgb(a, flatten(a, frame)):
                fail(f"{name} frame {frame}: not the frame ase-parser's reading gives")
        # Every frame in cells of the sprite's size, cut back out by --cells.
        convert_ok(tool, p(name), p("all.png"))
        sheet = Image.open(p("all.png")).convert("RGB")
        for frame in range(frames):
            cell = list(sheet.crop((12 * frame, 0, 12 * frame + 12, 10)).getdata())
            if cell != shown_rgb(a, flatten(a, frame)):
                fail(f"{name}: cell {frame} of all frames is not frame {frame}")
    convert_ok(tool, "--cells", "12x10", "--count", "2", p("s8.aseprite"), p("anim.gif"))
    if Image.open(p("anim.gif")).n_frames != 2:
        fail("the frames of a sprite cut by --cells do not make a two-frame GIF")

    # Refusals: other blend modes, tilemaps, damage, --frame past the end.
    w, h = 4, 4
    base = [layer("a"), cel(0, 0, 0, w, h, bytes(64))]
    write(p("blend.ase"), sprite(w, h, 32, [[layer("a", blend=1), cel(0, 0, 0, w, h, bytes(64))]]))
    write(p("tiles.ase"), sprite(w, h, 32, [[chunk(0x2004, struct.pack(
        "<HHHHHHB3x", 1, 2, 0, 0, 0, 0, 255) + string("map") + struct.pack("<I", 0))]]))
    good = sprite(w, h, 32, [base])
    write(p("cut.ase"), good[:-20])
    write(p("zip.ase"), sprite(w, h, 32, [[layer("a"), chunk(0x2005, struct.pack(
        "<HhhBHh5xHH", 0, 0, 0, 255, 2, 0, w, h) + zlib.compress(bytes(60)))]]))
    write(p("deep.ase"), good[:12] + struct.pack("<H", 24) + good[14:])
    write(p("good.ase"), good)
    expect_refusals(tool, [
        ([p("blend.ase"), p("x.png")], 1, "layer 'a' blends by multiply: only normal"),
        ([p("tiles.ase"), p("x.png")], 1, "tilemap layers are not read"),
        ([p("cut.ase"), p("x.png")], 1, "damaged Aseprite file"),
        ([p("zip.ase"), p("x.png")], 1, "a compressed cel does not hold its pixels"),
        ([p("deep.ase"), p("x.png")], 1, "Aseprite colour depth 24: 8, 16 and 32 are read"),
        (["--frame", "1", p("good.ase"), p("x.png")], 1, "--frame 1: the sprite has 1 frames"),
        (["--frame", "0", p("all.png"), p("x.png")], 1, "--frame is for Aseprite inputs"),
    ])

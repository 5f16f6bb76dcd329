"""The typical piece of work as a list of steps, shared by the headless run
(qzx-replay scripts) and the window run (xdotool), and what it should produce.

A step is (verb, argument): ("tap", KEY), ("wait", MS), ("type", TEXT),
("alt_x", None), ("shot", NAME) or ("dump", NAME). KEY uses qzx-replay's
names.
"""

CELL = 32  # the editor's cell size at start

# The glyph drawn in the first run: cell pixel (x, y) -> colour index.
GLYPH = {
    (0, 0): 4, (1, 0): 4, (2, 0): 4, (2, 1): 4, (2, 2): 4,
    (1, 2): 36, (0, 2): 36, (0, 3): 36, (0, 4): 36, (4, 4): 36,
}
RED_STEPS = 3  # Right presses on the red channel of colour 4

# Top-left corners of the stamps on the sheet, and which of them are marked.
STAMPS = [(0, 0), (40, 0), (40, 40), (120, 40)]
MARKED = STAMPS[:3]
# Where the sheet cursor rests at the moment of the "sheet" shot.
SHEET_CURSOR = (120, 120)

FILE = "glyphs"


def _taps(key, n):
    return [("tap", key)] * n


def _sheet_move(frm, to):
    """Arrow taps that move the sheet cursor from `frm` to `to` (4 pixels each)."""
    dx, dy = (to[0] - frm[0]) // 4, (to[1] - frm[1]) // 4
    return (_taps("Right" if dx > 0 else "Left", abs(dx)) +
            _taps("Down" if dy > 0 else "Up", abs(dy)))


def first_run():
    """Draw, stamp, mark, preview, save as .qzx, leave."""
    s = [("wait", 4000), ("dump", "start")]
    # Colour 4: C, four steps right over the colour table, Enter.
    s += [("tap", "C"), ("wait", 200)] + _taps("Right", 4) + [("tap", "Enter"), ("wait", 200)]
    # Make colour 4 a little redder: R, Right on the red channel, Enter.
    s += [("tap", "R"), ("wait", 200)] + _taps("Right", RED_STEPS) + [("tap", "Enter"),
                                                                     ("wait", 200)]
    s += [("tap", "Space"), ("tap", "Right"), ("tap", "Space"), ("tap", "Right"), ("tap", "Space"),
          ("tap", "Down"), ("tap", "Space"), ("tap", "Down"), ("tap", "Space")]
    # Colour 36: two rows down from colour 4 in the table.
    s += [("tap", "C"), ("wait", 200), ("tap", "Down"), ("tap", "Down"), ("tap", "Enter"),
          ("wait", 200)]
    s += [("tap", "Left"), ("tap", "Space"), ("tap", "Left"), ("tap", "Space"), ("tap", "Down"),
          ("tap", "Space"), ("tap", "Down"), ("tap", "Space")]
    s += _taps("Right", 4) + [("tap", "Space"), ("wait", 200)]
    # The sheet editor: stamp, marking all but the last stamp.
    s += [("tap", "P"), ("wait", 500)]
    at = (0, 0)
    for place in STAMPS:
        s += _sheet_move(at, place)
        at = place
        s += [("tap", "Space"), ("wait", 100)]
        if place in MARKED:
            s += [("tap", "M"), ("wait", 100)]
    s += _sheet_move(at, SHEET_CURSOR) + [("wait", 1000), ("shot", "sheet")]
    # Preview the marks, then close the animation.
    s += [("tap", "V"), ("wait", 1500), ("shot", "anim"), ("tap", "Esc"), ("wait", 300)]
    # Save: name, Enter, Enter on ".qzx".
    s += [("tap", "S"), ("wait", 300), ("type", FILE), ("tap", "Enter"), ("wait", 300),
          ("tap", "Enter"), ("wait", 1000)]
    s += [("tap", "Esc"), ("wait", 500), ("dump", "first"), ("alt_x", None), ("wait", 1000)]
    return s


def second_run():
    """Load the file, export it as .pcx, leave."""
    s = [("wait", 4000), ("tap", "P"), ("wait", 500)]
    # Load: Enter on ".qzx", Down past the directories to the file, Enter.
    s += [("tap", "L"), ("wait", 300), ("tap", "Enter"), ("wait", 300), ("tap", "Down"),
          ("wait", 200), ("tap", "Enter"), ("wait", 1000)]
    # Save with the loaded name: Enter, Right to ".pcx", Enter.
    s += [("tap", "S"), ("wait", 300), ("tap", "Enter"), ("wait", 300), ("tap", "Right"),
          ("wait", 200), ("tap", "Enter"), ("wait", 1000)]
    s += [("tap", "Esc"), ("wait", 500), ("dump", "second"), ("alt_x", None), ("wait", 1000)]
    return s


def replay_script(steps, out_dir):
    """The steps as a qzx-replay script; shots and dumps go to out_dir/NAME.png|.dump."""
    lines = []
    for verb, arg in steps:
        if verb == "tap":
            lines.append(f"tap {arg}")
        elif verb == "wait":
            lines.append(f"wait {arg}")
        elif verb == "type":
            lines.append(f"type {arg}")
        elif verb == "alt_x":
            lines += ["press Alt", "tap X", "release Alt"]
        elif verb == "shot":
            lines.append(f"shot {out_dir}/{arg}.png")
        elif verb == "dump":
            lines.append(f"dump {out_dir}/{arg}.dump")
        else:
            raise ValueError(verb)
    return "\n".join(lines) + "\n"


# What the runs should produce.

def read_dump(path):
    """(pages, dac): four lists of 64,000 pixel indices, and 768 DAC bytes."""
    data = open(path, "rb").read()
    assert len(data) == 4 * 64000 + 768, f"{path}: {len(data)} bytes"
    pages = [data[p * 64000:(p + 1) * 64000] for p in range(4)]
    return pages, data[256000:]


def expected_sheet():
    """Page 1 after the first run: the glyph at every stamp, colour 0 elsewhere."""
    sheet = bytearray(64000)
    for sx, sy in STAMPS:
        for (x, y), c in GLYPH.items():
            sheet[(sy + y) * 320 + sx + x] = c
    return bytes(sheet)


def expected_dac(start_dac):
    """The palette at start with colour 4's red raised by RED_STEPS."""
    dac = bytearray(start_dac)
    dac[12] = min(63, dac[12] + RED_STEPS)
    return bytes(dac)


def png_rgb(path):
    """(width, height, bytes RGB) of a PNG, through Pillow."""
    from PIL import Image
    img = Image.open(path).convert("RGB")
    return img.width, img.height, img.tobytes()


def compare_outside(a, b, width, skip, tolerance=0):
    """Pixels (x, y) where two RGB pictures differ by more than `tolerance` in a
    channel, outside the rectangle skip = (x0, y0, x1, y1), corners inclusive."""
    bad = []
    for i in range(0, len(a), 3):
        if all(abs(a[i + k] - b[i + k]) <= tolerance for k in range(3)):
            continue
        x, y = (i // 3) % width, (i // 3) // width
        if skip[0] <= x <= skip[2] and skip[1] <= y <= skip[3]:
            continue
        bad.append((x, y))
    return bad


def shot_pixel(rgb, x, y):
    i = (y * 320 + x) * 3
    return rgb[i:i + 3]


def check_shots(sheet, anim, fail):
    """The marks are outlined on the sheet (the unmarked stamp is not), and the
    animation's display, centred on the screen, shows the glyph."""
    cx, cy = SHEET_CURSOR
    white = shot_pixel(sheet, cx + CELL // 2, cy)  # the cursor frame over black
    for sx, sy in STAMPS:
        edge = shot_pixel(sheet, sx + CELL // 2, sy)
        if (edge == white) != ((sx, sy) in MARKED):
            fail(f"sheet shot: the stamp at ({sx}, {sy}) is "
                 f"{'not ' if (sx, sy) in MARKED else ''}outlined as a mark")
    sx, sy = STAMPS[-1]  # unmarked: the glyph's own colours
    ax, ay = (320 - CELL) // 2, (200 - CELL) // 2
    for (x, y) in GLYPH:
        if shot_pixel(anim, ax + x, ay + y) != shot_pixel(sheet, sx + x, sy + y):
            fail(f"animation shot: glyph pixel ({x}, {y}) is not shown at ({ax + x}, {ay + y})")
            break


def sheet_cursor_rect():
    x, y = SHEET_CURSOR
    return (x, y, x + CELL - 1, y + CELL - 1)


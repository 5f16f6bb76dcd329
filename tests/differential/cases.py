"""The scripts of the differential test: long runs of the editor whose
pictures, dumps, files and exit statuses must stay byte for byte the same
from build to build. Each case is a list of qzx-replay scripts run one after
another in the same directory; "@OUT@/" in a script names the folder that
receives its shots and dumps.
"""


def _tap(key, n=1, hold=None):
    line = f"tap {key}" if hold is None else f"tap {key} {hold}"
    return [line] * n


def _snap(name):
    return [f"shot @OUT@/{name}.png", f"dump @OUT@/{name}.dump"]


def _quit():
    return ["press Alt", "tap X", "release Alt", "wait 500"]


def typical_first():
    """Draw a glyph, stamp and mark it on the sheet, preview, save as .qzx."""
    s = ["wait 4000"] + _snap("start")
    s += ["tap C", "wait 200"] + _tap("Right", 4) + ["tap Enter", "wait 200"]
    s += ["tap R", "wait 200"] + _tap("Right", 3) + ["tap Enter", "wait 200"]
    s += ["tap Space", "tap Right", "tap Space", "tap Right", "tap Space", "tap Down",
          "tap Space", "tap Down", "tap Space"] + _snap("glyph")
    s += ["tap C", "wait 200", "tap Down", "tap Down", "tap Enter", "wait 200"]
    s += ["tap Left", "tap Space", "tap Left", "tap Space", "tap Down", "tap Space",
          "tap Down", "tap Space"]
    s += _tap("Right", 4) + ["tap Space", "wait 200", "tap P", "wait 500"] + _snap("sheet0")
    at = (0, 0)
    for place, mark in [((0, 0), True), ((40, 0), True), ((40, 40), True), ((120, 40), False)]:
        s += _move(at, place)
        at = place
        s += ["tap Space", "wait 100"] + (["tap M", "wait 100"] if mark else [])
    s += _move(at, (120, 120)) + ["wait 1000"] + _snap("sheet")
    s += ["tap V", "wait 1500"] + _snap("anim") + ["tap Esc", "wait 300"]
    s += ["tap S", "wait 300", "type glyphs", "tap Enter", "wait 300", "tap Enter", "wait 1000"]
    s += ["tap Esc", "wait 500"] + _snap("first") + _quit()
    return s


def typical_second():
    """Load the saved sheet and export it as .pcx."""
    s = ["wait 4000", "tap P", "wait 500"]
    s += ["tap L", "wait 300", "tap Enter", "wait 300", "tap Down", "wait 200", "tap Enter",
          "wait 1000"] + _snap("loaded")
    s += ["tap S", "wait 300", "tap Enter", "wait 300", "tap Right", "wait 200", "tap Enter",
          "wait 1000"]
    s += ["tap Esc", "wait 500"] + _snap("second") + _quit()
    return s


def _move(frm, to):
    dx, dy = (to[0] - frm[0]) // 4, (to[1] - frm[1]) // 4
    return (_tap("Right" if dx > 0 else "Left", abs(dx)) +
            _tap("Down" if dy > 0 else "Up", abs(dy)))


def heavy():
    """Every stamp operation, the dialogs, saves and loads of both formats,
    held keys with and without Left Shift, and the quit question."""
    s = ["wait 4000"] + _snap("main")
    # A glyph in several colours, the grid, the colour and RGB dialogs.
    for colour_steps in (1, 5, 9):
        s += ["tap C", "wait 150"] + _tap("Right", colour_steps) + ["tap Down", "tap Enter",
                                                                    "wait 150"]
        s += ["tap Space", "tap Right", "tap Space", "tap Down", "tap Space", "tap Left"]
    s += ["tap R", "wait 150"] + _tap("Right", 5) + ["tap Down"] + _tap("Left", 2) + [
        "tap Enter", "wait 150", "tap B", "wait 100"] + _snap("drawn")
    s += ["tap Tab", "wait 100", "tap F1", "wait 100", "tap F2", "wait 100", "tap F3",
          "wait 100", "tap F4", "wait 100"] + _snap("fkeys")
    # Held keys: one step per press, then every pass with Left Shift.
    s += ["tap Right 700", "press LShift", "tap Down 400", "tap Space 300", "release LShift"]
    s += ["tap K", "wait 200"] + _tap("Left", 3) + ["tap Enter", "wait 100"] + _snap("keyspeed")
    s += ["tap W", "wait 200", "tap Right", "tap Down", "tap Left", "tap Enter", "wait 200"]
    s += _snap("editsize")
    s += ["tap W", "wait 200", "tap Left", "tap Up", "tap Right", "tap Enter", "wait 200"]
    s += ["tap A", "wait 200"] + _snap("keyA") + ["tap Esc", "wait 200"]
    # The sheet: every operation at its own place, marks, animation.
    s += ["tap P", "wait 500"]
    for op in ("Space", "T", "O", "X", "A", "Space"):
        s += ["tap " + op, "wait 80"] + _tap("Right", 9) + _tap("Down", 2)
    s += _snap("stamps")
    s += ["tap C", "wait 100", "tap Down", "tap Down", "tap T", "tap U", "wait 100", "tap U"]
    for _ in range(4):
        s += ["tap M", "wait 80"] + _tap("Right", 8) + ["tap Space"]
    s += ["tap N", "wait 80", "tap Minus", "tap Minus", "tap Equals", "wait 900"] + _snap("marks")
    s += ["tap V", "wait 1200", "tap Right", "wait 300", "tap Left", "wait 700"] + _snap("anim")
    s += ["tap Esc", "wait 300", "tap 1", "wait 80", "tap 2", "wait 80"]
    s += ["press LShift", "tap Right 500", "tap Space 200", "release LShift", "wait 300"]
    s += _snap("shifted")
    # Save as .qzx and .pcx, load both back, load the noisy and the damaged files.
    s += ["tap S", "wait 300", "type heavy1", "tap Enter", "wait 300", "tap Enter", "wait 800"]
    s += ["tap S", "wait 300", "type heavy2", "tap Enter", "wait 300", "tap Right", "wait 100",
          "tap Enter", "wait 800"] + _snap("saved")
    s += ["tap B", "wait 100", "tap Space", "tap Up", "tap Space"]
    for fmt_keys, downs in ((["tap Enter"], 1), (["tap Right", "tap Enter"], 1),
                            (["tap Right", "tap Enter"], 2), (["tap Right", "tap Enter"], 3),
                            (["tap Enter"], 3)):
        s += ["tap L", "wait 300"] + fmt_keys + ["wait 300", "tap End", "tap Home"]
        s += _tap("Down", downs) + ["wait 100"] + _snap(f"browse{len(s)}")
        s += ["tap Enter", "wait 900"] + _snap(f"load{len(s)}")
        s += ["tap Esc", "wait 200"]
    for ups in (2, 0):  # the noisy picture, then the stripes
        s += ["tap L", "wait 300", "tap Right", "tap Enter", "wait 300", "tap End"]
        s += _tap("Up", ups) + ["tap Enter", "wait 900"] + _snap(f"pcx{ups}")
    # Delete a file from the load dialog (Del, the question, yes).
    s += ["tap L", "wait 300", "tap Enter", "wait 300", "tap Down", "tap Del", "wait 200",
          "tap Left", "tap Enter", "wait 300"] + _snap("deleted") + ["tap Esc", "wait 300",
                                                                     "tap Esc", "wait 300"]
    s += ["tap E", "wait 300"] + _snap("taken")
    # Back on the main screen with unsaved work: the question, no, then yes.
    s += ["press Alt", "tap X", "release Alt", "wait 400"] + _snap("question")
    s += ["tap Right", "tap Enter", "wait 300", "tap Space"] + _snap("stayed")
    s += ["press Alt", "tap X", "release Alt", "wait 400", "tap Left", "tap Enter", "wait 500"]
    return s


KEYS = ["Esc", "Enter", "Space", "Tab", "Backspace", "Up", "Down", "Left", "Right", "Home",
        "End", "PgUp", "PgDn", "Del", "F1", "F2", "F3", "F4", "Minus", "Equals", "A", "B",
        "C", "E", "K", "L", "M", "N", "O", "P", "R", "S", "T", "U", "V", "W", "X", "1", "2",
        "GreyUp", "GreyLeft"]


def random_keys(seed, count=500):
    """Seeded random keys, holds and pauses; a shot every 25 keys."""
    state = seed * 2654435761 % 2**32 or 1

    def pick(n):
        nonlocal state  # xorshift32: the same numbers on every Python
        state ^= (state << 13) & 0xFFFFFFFF
        state ^= state >> 17
        state ^= (state << 5) & 0xFFFFFFFF
        return state % n

    s = ["wait 3000"]
    shift = alt = False
    for i in range(count):
        k = pick(len(KEYS) + 2)
        if k == len(KEYS):
            s.append(("release" if shift else "press") + " LShift")
            shift = not shift
        elif k == len(KEYS) + 1:
            if alt:
                s.append("release Alt")
            elif pick(3) == 0:
                s.append("press Alt")
            else:
                continue
            alt = not alt
        else:
            s.append(f"tap {KEYS[k]} {(20, 60, 120, 700)[pick(4)]}")
        if pick(15) == 0:
            s.append(f"wait {10 + pick(1500)}")
        if i % 25 == 24:
            s += _snap(f"r{i:03d}")
    return s + ["wait 1000"] + _snap("end")


def cases():
    """name -> list of scripts (lists of lines)."""
    out = {
        "typical": [typical_first(), typical_second()],
        "heavy": [heavy(), ["wait 4000", "tap P", "wait 400", "tap L",
                            "wait 300", "tap Enter", "wait 300", "tap Down", "tap Enter",
                            "wait 900"] + _snap("reload") + ["tap Esc", "wait 300"] + _quit()],
    }
    for seed in range(1, 9):
        out[f"random{seed}"] = [random_keys(seed)]
    return out

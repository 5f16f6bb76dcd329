#!/usr/bin/env python3
"""Undo and redo in the browser, in a real headless Chromium with real key
events: Ctrl+Z with nothing to undo says so in the tab's title; a seeded
random session of cursor moves with Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z at
random depths ends in the picture qzx-replay shows for the same moves
without the undone steps; the Z and Y never reach the editor.

usage: web_undo.py WEB_DIR QZX_REPLAY
"""

import os
import random
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "e2e"))
sys.path.insert(0, here)
import browser as chromium  # noqa: E402
import scenario  # noqa: E402
from browser import SHIFT, Browser, Server  # noqa: E402
from web_storage import fail, finish, start  # noqa: E402

CTRL = 2  # DevTools modifier bit
chromium.KEYS["LCtrl"] = ("ControlLeft", "Control", 17)
MOVES = ["Left", "Right", "Up", "Down"]


def undo_key(page, redo, shift=False):
    page.key("LCtrl", True, CTRL)
    time.sleep(0.05)
    if shift:
        page.key("LShift", True, CTRL | SHIFT)
    page.tap("Y" if redo and not shift else "Z", CTRL | (SHIFT if shift else 0))
    if shift:
        page.key("LShift", False, CTRL)
    page.key("LCtrl", False)
    time.sleep(0.05)


def session(page, seed, kept, undone):
    """The random session, on from the moves in effect and those undone."""
    rng = random.Random(seed)
    for _ in range(24):
        r = rng.random()
        if r < 0.6 or not kept:
            k = rng.choice(MOVES)
            page.tap(k)
            kept.append(k)
            undone.clear()
        else:
            redo = r >= 0.85
            for _ in range(rng.randint(1, 3)):
                undo_key(page, redo, shift=redo and rng.random() < 0.5)
                source, to = (undone, kept) if redo else (kept, undone)
                if source:
                    to.append(source.pop())
        time.sleep(0.1)
    time.sleep(0.5)


def main():
    web_dir, replay = sys.argv[1], os.path.abspath(sys.argv[2])
    server = Server(web_dir)
    with tempfile.TemporaryDirectory() as work:
        page = Browser(work)
        try:
            start(page, server.url)
            undo_key(page, False)
            time.sleep(0.2)
            if "nothing to undo" not in page.js("return document.title"):
                fail(f"Ctrl+Z at the start: the title is '{page.js('return document.title')}'")
            kept, undone = [], []
            for seed in (1, 2):
                before = page.canvas_rgb()
                session(page, seed, kept, undone)
                shown = page.canvas_rgb()
                script = os.path.join(work, f"plain-{seed}.txt")
                shot = os.path.join(work, f"plain-{seed}.png")
                lines = ["wait 3000"] + [f"tap {k}\nwait 100" for k in kept]
                with open(script, "w") as f:
                    f.write("\n".join(lines + ["wait 300", f"shot {shot}"]) + "\n")
                subprocess.run([replay, script], cwd=work, stdout=subprocess.DEVNULL, timeout=60)
                _, _, want = scenario.png_rgb(shot)
                print(f"seed {seed}: {len(kept)} moves in effect, "
                      f"picture {'equal' if shown == want else 'differs'}")
                if shown != want:
                    fail(f"seed {seed}: the canvas differs from the replay of the moves left")
                if shown == before and kept:
                    fail(f"seed {seed}: the session changed nothing")
        finally:
            page.close()
    server.close()
    finish()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Undo and redo in the window, measured from outside with the XTest probe
(bench/probe.py): the time from Ctrl+Z (and Ctrl+Y) going down to the
picture changing, min/median/max of several; the window's resident memory
(VmRSS) before and after 1,000 steps (cursor moves), and whether 1,000
Ctrl+Z then bring back the first picture. Prints one JSON object.

  DISPLAY=... undo_window.py QZX [PRESSES]

The machine is shared: figures are noisy.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from probe import Probe, changed_box, now_ms, settled_image, status_field  # noqa: E402


def combo(p, key):
    p.key("Control_L", True)
    p.key(key, True)
    p.key(key, False)
    p.key("Control_L", False)


def measure(p, win, presses, out):
    """Ctrl+Z and Ctrl+Y in turn: ms from the key to the picture changing."""
    # Polled where the undo changes the picture (a whole window's
    # image takes longer to fetch than the change takes to show).
    g = win.get_geometry()
    before = settled_image(p, win)
    combo(p, "z")
    box = changed_box(before, settled_image(p, win), g.width, g.height)
    combo(p, "y")
    time.sleep(0.3)
    lat = {"undo": [], "redo": []}
    for i in range(presses):
        kind = "undo" if i % 2 == 0 else "redo"
        ref = p.image(win, box)
        time.sleep(0.05 + (i % 7) * 0.013)
        t = now_ms()
        combo(p, "z" if kind == "undo" else "y")
        while now_ms() - t < 1000:
            if p.image(win, box) != ref:
                lat[kind].append(now_ms() - t)
                break
        time.sleep(0.2)
    for kind, values in lat.items():
        if values:
            out[f"{kind}_ms"] = {"min": round(min(values), 2),
                                 "median": round(statistics.median(values), 2),
                                 "max": round(max(values), 2), "n": len(values)}


def main():
    qzx = os.path.abspath(sys.argv[1])
    presses = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    p = Probe()
    out = {}
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, XDG_STATE_HOME=work)
        proc = subprocess.Popen([qzx], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            win = None
            while win is None and proc.poll() is None:
                ws = p.windows_of(proc.pid)
                win = ws[0] if ws else None
                time.sleep(0.01)
            time.sleep(0.5)
            p.focus(win)
            p.tap("space", hold=0.005)
            time.sleep(3.5)
            win = p.windows_of(proc.pid)[0]
            p.focus(win)
            first = settled_image(p, win)
            out["rss_start_kib"] = status_field(proc.pid, "VmRSS")
            for i in range(1000):
                p.tap("Right" if i % 3 else "Down", hold=0.012)
                time.sleep(0.012)
            settled_image(p, win)
            out["rss_after_1000_steps_kib"] = status_field(proc.pid, "VmRSS")
            measure(p, win, presses, out)
            for _ in range(1000):
                combo(p, "z")
                time.sleep(0.004)
            time.sleep(1.0)
            out["back_to_the_first_picture"] = settled_image(p, win) == first

        finally:
            proc.kill()
            proc.wait()
    print(json.dumps(out))


if __name__ == "__main__":
    main()

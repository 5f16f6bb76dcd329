#!/usr/bin/env python3
"""Instant taps (press and release sent together, as xdotool's `key` does) in
the main screen, the sheet editor, the save dialog's name and the load
browser each act exactly once: the window's picture at each step matches a
headless run of the same keys held long enough, and the save lands under the
typed name. Then F12's help covers the picture, turns pages and closes on any
key without the editor seeing one, and a close request ends the run.
(DISPLAY must be set.)

usage: taps.py QZX QZX_REPLAY
"""

import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "e2e"))
import scenario  # noqa: E402
from typical_work import run_replay  # noqa: E402
from window_work import (capture_320x200, find_window, run_dirs,  # noqa: E402
                         wait_for_main_screen, xdotool)

# Groups of keys sent at once, each followed by a pause; then a shot.
STEPS = [
    ("keys", "Right Right Right Down Down space"), ("shot", "main"),
    ("keys", "p"), ("keys", "Right Right Right Down Down space Left space e"), ("shot", "sheet"),
    ("keys", "p"), ("keys", "s"), ("keys", "t a p s a v e"), ("shot", "name"),
    ("keys", "Return"), ("keys", "Return"),
    ("keys", "l"), ("keys", "Return"), ("keys", "Down Down Up"), ("shot", "browser"),
    ("keys", "Escape"), ("keys", "Escape"),
]
REPLAY_KEYS = {"space": "Space", "Return": "Enter", "Escape": "Esc"}


def replay_steps():
    steps = [("wait", 4500)]
    for verb, arg in STEPS:
        if verb == "keys":
            steps += [("tap", REPLAY_KEYS.get(k, k)) for k in arg.split()]
            steps.append(("wait", 800))
        else:
            steps.append(("shot", arg))
    return steps


def overlay_blocks_uneven(win, path):
    """Resizes the window to an odd size and counts the help layer's 320x200
    pixels not drawn as whole, uniform squares (a blurred or unevenly scaled
    layer has many)."""
    xdotool("windowsize", win, "1001", "733")
    time.sleep(0.6)
    subprocess.run(["import", "-window", win, path], check=True, timeout=30)
    w, h, rgb = scenario.png_rgb(path)
    scale = min(w // 320, h // 200)
    ox, oy = (w - 320 * scale) // 2, (h - 200 * scale) // 2
    uneven = 0
    for y in range(200):
        for x in range(320):
            first = None
            for dy in range(scale):
                row = (oy + y * scale + dy) * w
                for dx in range(scale):
                    i = (row + ox + x * scale + dx) * 3
                    px = rgb[i:i + 3]
                    if first is None:
                        first = px
                    elif px != first:
                        uneven += 1
    return (w, h, scale), uneven


def main():
    qzx, replay = (os.path.abspath(p) for p in sys.argv[1:3])
    failures = []
    with tempfile.TemporaryDirectory() as top:
        dirs = run_dirs(top)
        steps = replay_steps() + [("wait", 300)]
        if run_replay(replay, steps, dirs["replay"], dirs["out"]) != 124:
            sys.exit("the headless run did not run to the script's end")
        frame_log = os.path.join(dirs["out"], "frames.log")
        proc = subprocess.Popen([qzx], cwd=dirs["window"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL,
                                env=dict(os.environ, QZX_FRAME_LOG=frame_log))
        try:
            win = find_window(proc)
            subprocess.run(["xdotool", "windowfocus", "--sync", win], timeout=20)
            wait_for_main_screen(proc, frame_log)
            for verb, arg in STEPS:
                if verb == "keys":
                    xdotool("key", "--delay", "0", *arg.split())
                    time.sleep(0.8)
                    continue
                got = capture_320x200(win, os.path.join(dirs["out"], f"window-{arg}.png"))
                _, _, want = scenario.png_rgb(os.path.join(dirs["out"], f"{arg}.png"))
                # The load browser shows the run's own directory, which differs.
                skip = (0, 88, 319, 100) if arg == "browser" else (0, 0, -1, -1)
                bad = scenario.compare_outside(got, want, 320, skip, tolerance=8)
                print(f"{arg}: {len(bad)} pixels differ from the headless run")
                if len(bad) > 4:
                    failures.append(f"{arg}: the picture differs at {len(bad)} pixels {bad[:4]}")
            saved = os.listdir(dirs["window"])
            if [n.upper() for n in saved] != ["TAPSAVE.QZX"]:
                failures.append(f"the save dialog's name: the directory holds {saved}")

            # F12's help, its pages, and any key closing it unseen by the editor.
            before = capture_320x200(win, os.path.join(dirs["out"], "before-help.png"))
            xdotool("key", "F12")
            time.sleep(0.4)
            page1 = capture_320x200(win, os.path.join(dirs["out"], "help1.png"))
            xdotool("key", "Right")
            time.sleep(0.4)
            page2 = capture_320x200(win, os.path.join(dirs["out"], "help2.png"))
            size, uneven = overlay_blocks_uneven(win, os.path.join(dirs["out"], "help-odd.png"))
            print(f"help at {size[0]}x{size[1]}: scale {size[2]}, {uneven} uneven pixels")
            if size[2] < 2 or uneven:
                failures.append(f"the help is not drawn sharp at {size}: {uneven} uneven pixels")
            xdotool("key", "space")  # would paint a pixel if the editor saw it
            time.sleep(0.4)
            after = capture_320x200(win, os.path.join(dirs["out"], "after-help.png"))
            changed = len(scenario.compare_outside(page1, before, 320, (0, 0, 0, 0), 8))
            print(f"help: {changed} pixels covered; pages differ: {page1 != page2}")
            if changed < 20000 or page1 == page2:
                failures.append("F12 did not show its pages over the picture")
            if scenario.compare_outside(after, before, 320, (0, 0, 0, 0), 8):
                failures.append("after the help the picture is not as before (a key reached "
                                "the editor?)")
            subprocess.run(["python3", os.path.join(here, "close_request.py"), win], check=True)
            status = proc.wait(timeout=5)
            if status != 0:
                failures.append(f"closing after the save ended with status {status}")
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Keys sent back to back (one xdotool call, no delay) act as the same keys
typed slowly, across every change of mode: plots and moves in the main
screen, P / Esc / E in and out of the sheet editor, the keys typed after S
into the save dialog's name and format choice, and a burst in the load
browser. The window's pictures match a headless run of the same keys tapped
one by one, both runs leave the same files, and a file beside the one the
burst saves (bc.qzx beside abc.qzx) is untouched. (DISPLAY must be set.)

usage: bursts.py QZX QZX_REPLAY [ROUNDS]
"""

import os
import shutil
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

# Bursts, each one xdotool call; then a pause, and a shot when named.
BURSTS = [
    ("space Right space Right Right space Down space Left", "plots"),
    ("space Right Right Down space Left Left", "plots2"),
    ("p Right Down space Escape space Right p Down e", "modes"),
    ("p s a b c Return Return", None),
    ("s x", "name"),
    ("Return Return", None),
    ("l Return Prior Down End Prior Down", "browser"),
    ("Escape Escape", None),
]
XKEY_TO_REPLAY = {"space": "Space", "Return": "Enter", "Escape": "Esc", "Prior": "PgUp",
                  "Next": "PgDn", "Delete": "Del"}
# Shots taken in the sheet editor: its cursor blinks.
SHEET_SHOTS = {"modes", "name", "browser"}
# The load browser's directory line shows each run's own directory.
DIRECTORY_LINE = (0, 88, 319, 100)
BESIDE = b"the picture beside the saved one\n" * 100


def replay_steps():
    steps = [("wait", 4500)]
    for keys, shot in BURSTS:
        steps += [("tap", XKEY_TO_REPLAY.get(k, k)) for k in keys.split()]
        steps.append(("wait", 1000))
        if shot:
            steps.append(("shot", shot))
    return steps + [("wait", 300)]


def fill(directory):
    """bc.qzx, which no burst may touch, and a few entries for the browser."""
    with open(os.path.join(directory, "bc.qzx"), "wb") as f:
        f.write(BESIDE)
    for n in range(9):
        with open(os.path.join(directory, f"f{n}.qzx"), "wb") as f:
            f.write(bytes([n]) * 64780)
    for name in os.listdir(directory):
        os.utime(os.path.join(directory, name), (1700000000, 1700000000))


def files_of(directory):
    return {n.lower(): open(os.path.join(directory, n), "rb").read()
            for n in os.listdir(directory)}


def window_round(qzx, dirs, rnd, failures):
    work = os.path.join(dirs["window"], str(rnd))
    os.mkdir(work)
    fill(work)
    frame_log = os.path.join(dirs["out"], f"frames-{rnd}.log")
    proc = subprocess.Popen([qzx], cwd=work, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL,
                            env=dict(os.environ, QZX_FRAME_LOG=frame_log))
    try:
        win = find_window(proc)
        subprocess.run(["xdotool", "windowfocus", "--sync", win], timeout=20)
        wait_for_main_screen(proc, frame_log)
        for keys, shot in BURSTS:
            xdotool("key", "--delay", "0", *keys.split())
            time.sleep(1.0)
            if not shot:
                continue
            got = capture_320x200(win, os.path.join(dirs["out"], f"window-{rnd}-{shot}.png"))
            _, _, want = scenario.png_rgb(os.path.join(dirs["out"], f"{shot}.png"))
            skip = DIRECTORY_LINE if shot == "browser" else (0, 0, -1, -1)
            bad = scenario.compare_outside(got, want, 320, skip, tolerance=8)
            if shot in SHEET_SHOTS:
                cursor = scenario.sheet_cursor_rect()
                bad = [p for p in bad if not (cursor[0] <= p[0] <= cursor[2] and
                                              cursor[1] <= p[1] <= cursor[3])]
            print(f"round {rnd}, {shot}: {len(bad)} pixels differ from the headless run")
            if len(bad) > 4:
                failures.append(f"round {rnd}, after '{keys}': the picture differs at "
                                f"{len(bad)} pixels {bad[:4]}")
    finally:
        proc.kill()
        proc.wait()
    return work


def main():
    qzx, replay = (os.path.abspath(p) for p in sys.argv[1:3])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    failures = []
    with tempfile.TemporaryDirectory() as top:
        dirs = run_dirs(top)
        fill(dirs["replay"])
        if run_replay(replay, replay_steps(), dirs["replay"], dirs["out"]) != 124:
            sys.exit("the headless run did not run to the script's end")
        want = files_of(dirs["replay"])
        if want.get("bc.qzx") != BESIDE or "abc.qzx" not in want:
            sys.exit(f"the headless run did not save abc.qzx beside bc.qzx: {sorted(want)}")
        for rnd in range(rounds):
            work = window_round(qzx, dirs, rnd, failures)
            got = files_of(work)
            if got.get("bc.qzx") != BESIDE:
                failures.append(f"round {rnd}: bc.qzx was changed")
            if sorted(got) != sorted(want):
                failures.append(f"round {rnd}: the files are {sorted(got)}, "
                                f"slowly typed {sorted(want)}")
            else:
                differ = [n for n in want if got[n] != want[n]]
                if differ:
                    failures.append(f"round {rnd}: {differ} differ from the headless run's")
            shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

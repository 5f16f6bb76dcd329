#!/usr/bin/env python3
"""Colour cycling in the window (F9): a range added in F9's overlay turns the
window's picture at its rate, waking it no more often than that, while the
editor never sees the overlay's keys and its files and recording stay exact.
The same keys with cycling shown and without save the same file, and the
recording of the run with cycling replays to that file again.
(DISPLAY must be set.)

usage: cycling.py QZX QZX_REPLAY
"""

import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "e2e"))
from window_work import capture_320x200, find_window, tap  # noqa: E402

EDIT = ["Space", "Right", "Right", "Space", "Down", "Space"]
SAVE = ["P", "S", "C", "Y", "C", "Enter", "Enter"]


def session(qzx, work, out, record, cycling, failures):
    """Edits, (sets a range,) edits more and saves; returns the saved file's bytes."""
    log = os.path.join(out, f"frames-{cycling}.log")
    proc = subprocess.Popen([qzx, "--record", record], cwd=work,
                            env=dict(os.environ, QZX_FRAME_LOG=log),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        win = find_window(proc)
        subprocess.run(["xdotool", "windowfocus", "--sync", win], timeout=20)
        time.sleep(4.5)  # past the title
        for k in EDIT:
            tap(k)
        if cycling:
            # Entries 16 to 31 (the default palette's grey ramp) at 100 ms a step.
            for k in ["F9", "Insert", "Escape"]:
                tap(k)
            time.sleep(0.3)
            a = capture_320x200(win, os.path.join(out, "turning-a.png"))
            time.sleep(0.25)
            b = capture_320x200(win, os.path.join(out, "turning-b.png"))
            if a == b:
                failures.append("the picture did not turn with cycling on")
            start = sum(1 for _ in open(log))
            time.sleep(1.0)
            shown = sum(1 for _ in open(log)) - start
            print(f"cycling at 100 ms a step: {shown} pictures shown in 1 s")
            if shown > 12:
                failures.append(f"{shown} pictures in 1 s at 10 steps a second")
        for k in EDIT + SAVE:
            tap(k)
        time.sleep(1.0)
        subprocess.run(["python3", os.path.join(here, "close_request.py"), win], check=True)
        status = proc.wait(timeout=10)
        if status != 0:
            failures.append(f"the run (cycling {cycling}) ended with status {status}")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return saved_file(work, f"the run (cycling {cycling})", failures)


def saved_file(work, who, failures):
    names = [n for n in os.listdir(work) if n.upper() == "CYC.QZX"]
    if not names:
        failures.append(f"{who} saved no CYC.QZX: {os.listdir(work)}")
        return b""
    return open(os.path.join(work, names[0]), "rb").read()


def main():
    qzx, replay = (os.path.abspath(p) for p in sys.argv[1:3])
    failures = []
    with tempfile.TemporaryDirectory() as top:
        dirs = {n: os.path.join(top, n) for n in ("plain", "cycling", "out")}
        for d in dirs.values():
            os.mkdir(d)
        record = os.path.join(dirs["out"], "cycling.txt")
        plain = session(qzx, dirs["plain"], dirs["out"], os.path.join(dirs["out"], "plain.txt"),
                        False, failures)
        cycled = session(qzx, dirs["cycling"], dirs["out"], record, True, failures)
        if plain != cycled or not plain:
            failures.append("the same keys saved other files with cycling shown")
        if any(" F9" in line or "Ins" in line for line in open(record)):
            failures.append("the overlay's keys reached the recording")
        # The replay runs in a fresh directory at the recorded place.
        os.rename(dirs["cycling"], dirs["cycling"] + "-window")
        os.mkdir(dirs["cycling"])
        subprocess.run([replay, record], cwd=dirs["cycling"], stdout=subprocess.DEVNULL,
                       timeout=120)
        if saved_file(dirs["cycling"], "the replay", failures) != cycled:
            failures.append("the recording of the run with cycling replays to another file")
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

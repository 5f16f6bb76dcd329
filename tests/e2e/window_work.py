#!/usr/bin/env python3
"""The typical piece of work in the editor's window, driven with xdotool in
real time under a virtual X display (DISPLAY must be set), against the same
steps run headless: the window's picture after the stamps matches the
replay's shot outside the blinking sheet cursor, and both runs leave the same
.qzx and .pcx files.

usage: window_work.py QZX QZX_REPLAY
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenario  # noqa: E402
from typical_work import find_file, run_replay  # noqa: E402

HOLD = 0.08  # seconds a tapped key is held
GAP = 0.10  # seconds after a release before the next key

XKEY = {"Space": "space", "Enter": "Return", "Esc": "Escape", "Alt": "alt", "Del": "Delete"}


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=20)


def tap(key):
    name = XKEY.get(key, key.lower() if len(key) == 1 else key)
    xdotool("keydown", name)
    time.sleep(HOLD)
    xdotool("keyup", name)
    time.sleep(GAP)


def send_step(verb, arg):
    """A step of keys or waiting, through XTest to the focused window (shots
    are the caller's; dumps exist only in the headless runs)."""
    if verb == "tap":
        tap(arg)
    elif verb == "type":
        for ch in arg:
            tap(ch.upper())
    elif verb == "wait":
        time.sleep(arg / 1000)
    elif verb == "alt_x":
        xdotool("keydown", "alt")
        time.sleep(GAP)
        xdotool("keydown", "x")
        time.sleep(HOLD)
        xdotool("keyup", "x")
        xdotool("keyup", "alt")


def find_window(proc):
    """The editor's window, once the same one has been there for 0.3 s: SDL may
    replace the window it first made (for another visual) right after start."""
    last, since = None, 0.0
    for _ in range(300):
        found = subprocess.run(["xdotool", "search", "--name", "^QZX$"], capture_output=True,
                               text=True).stdout.split()
        if found and found[-1] == last and time.monotonic() - since >= 0.3:
            return last
        if found and found[-1] != last:
            last, since = found[-1], time.monotonic()
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    sys.exit("the editor's window did not appear")


# The title picture's length: 50 ticks of the PC's timer (ns of virtual time).
TITLE_NS = 50 * 54_925_494


def wait_for_main_screen(proc, frame_log, limit=30.0):
    """Waits until the window (started with QZX_FRAME_LOG=frame_log) has
    presented the main screen: a picture other than the first (the title),
    shown after the title's 50 ticks. The window presents a picture when the
    editor waits, so from then on the main loop reads the keys."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        try:
            with open(frame_log) as f:
                frames = [line.split() for line in f]
        except FileNotFoundError:
            frames = []
        frames = [f for f in frames if len(f) == 3]
        if any(h != frames[0][1] and int(t) >= TITLE_NS for _, h, t in frames):
            return
        if proc.poll() is not None:
            sys.exit("the editor ended before its main screen showed")
        time.sleep(0.05)
    sys.exit(f"the main screen did not show within {limit:.0f} s")


def capture_320x200(win, path):
    """The window's picture sampled at the centre of each of its 320x200 pixels."""
    subprocess.run(["import", "-window", win, path], check=True, timeout=30)
    w, h, rgb = scenario.png_rgb(path)
    # The picture is the biggest 4:3 rectangle centred in the window.
    pw, ph = (h * 4 // 3, h) if w * 3 > h * 4 else (w, w * 3 // 4)
    ox, oy = (w - pw) // 2, (h - ph) // 2
    out = bytearray()
    for y in range(200):
        sy = oy + int((y + 0.5) * ph / 200)
        for x in range(320):
            sx = ox + int((x + 0.5) * pw / 320)
            i = (sy * w + sx) * 3
            out += rgb[i:i + 3]
    return bytes(out)


def run_window(qzx, steps, work, out):
    """Runs the steps in the window; returns (exit status, {shot name: RGB bytes})."""
    proc = subprocess.Popen([qzx], cwd=work, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    shots = {}
    try:
        win = find_window(proc)
        subprocess.run(["xdotool", "windowfocus", "--sync", win], timeout=20)
        for verb, arg in steps:
            if proc.poll() is not None:
                break
            if verb == "shot":
                shots[arg] = capture_320x200(win, os.path.join(out, f"window-{arg}.png"))
            else:
                send_step(verb, arg)
        return proc.wait(timeout=10), shots
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def run_dirs(top):
    """The folders of a comparison under `top`: the headless run's, the window's, the shots'."""
    dirs = {n: os.path.join(top, n) for n in ("replay", "window", "out")}
    for d in dirs.values():
        os.mkdir(d)
    return dirs


def same_file(a, b):
    return a and b and open(a, "rb").read() == open(b, "rb").read()


def main():
    qzx, replay = (os.path.abspath(p) for p in sys.argv[1:3])
    failures = []
    with tempfile.TemporaryDirectory() as top:
        dirs = run_dirs(top)
        for steps in (scenario.first_run(), scenario.second_run()):
            if run_replay(replay, steps, dirs["replay"], dirs["out"]) != 0:
                sys.exit("the headless run did not end with status 0")

        status, shots = run_window(qzx, scenario.first_run(), dirs["window"], dirs["out"])
        if status != 0:
            sys.exit(f"first window run: exit status {status}, expected 0")
        w, h, want = scenario.png_rgb(os.path.join(dirs["out"], "sheet.png"))
        bad = scenario.compare_outside(shots["sheet"], want, 320,
                                       scenario.sheet_cursor_rect(), tolerance=8)
        print(f"window picture after the stamps: {len(bad)} pixels differ from the replay's shot")
        if len(bad) > 4:
            failures.append(f"window picture after the stamps differs from the replay's shot at "
                            f"{len(bad)} pixels, e.g. {bad[:5]}")
        name = scenario.FILE + ".qzx"
        if not same_file(find_file(dirs["window"], name), find_file(dirs["replay"], name)):
            failures.append(f"the window run's {name} differs from the headless run's")

        status, _ = run_window(qzx, scenario.second_run(), dirs["window"], dirs["out"])
        if status != 0:
            sys.exit(f"second window run: exit status {status}, expected 0")
        name = scenario.FILE + ".pcx"
        if not same_file(find_file(dirs["window"], name), find_file(dirs["replay"], name)):
            failures.append(f"the window run's {name} differs from the headless run's")

    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Undo and redo in the window: seeded random sessions of keys that each
change the editor's state (cursor moves), with Ctrl+Z, Ctrl+Y and
Ctrl+Shift+Z at random depths in between, recorded with `qzx --record`.
The recording's replay ends in the dump of a replay of the same keys
without the undone steps; the window's last presented picture is the
replay's; the title says "nothing to undo" when there was nothing.
(DISPLAY must be set.)

usage: undo.py QZX QZX_REPLAY
"""

import os
import random
import signal
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "e2e"))
from window_work import find_window, xdotool  # noqa: E402

sys.path.insert(0, here)
from record import fnv  # noqa: E402

# xdotool's names and the script's names of keys that always change the state
# (once a press: B toggles the grid on every pass while held).
KEYS = [("Left", "GreyLeft"), ("Right", "GreyRight"), ("Up", "GreyUp"), ("Down", "GreyDown")]


def title(win):
    return subprocess.run(["xdotool", "getwindowname", win], capture_output=True,
                          text=True).stdout.strip()


def session(qzx, seed, work, record, frames):
    """The window session; returns (the script names of the keys in effect,
    whether the title said "nothing to undo" after the undos at the start)."""
    rng = random.Random(seed)
    env = dict(os.environ, QZX_FRAME_LOG=frames, XDG_STATE_HOME=os.path.join(work, "state"))
    proc = subprocess.Popen([qzx, "--record", record], cwd=work, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    kept, undone = [], []
    try:
        win = find_window(proc)
        subprocess.run(["xdotool", "windowfocus", "--sync", win], timeout=20)
        time.sleep(3.6)  # past the title
        xdotool("key", "ctrl+z")
        time.sleep(0.3)
        nothing = "nothing to undo" in title(win)
        for _ in range(30):
            r = rng.random()
            if r < 0.6 or not kept:
                x, name = rng.choice(KEYS)
                xdotool("key", x)
                kept.append(name)
                undone.clear()
            else:
                redo = r >= 0.85
                for _ in range(rng.randint(1, 4)):
                    xdotool("key", rng.choice(["ctrl+y", "ctrl+shift+z"]) if redo else "ctrl+z")
                    source, to = (undone, kept) if redo else (kept, undone)
                    if source:
                        to.append(source.pop())
                    time.sleep(rng.choice([0.0, 0.1]))
            time.sleep(rng.uniform(0.15, 0.3))
        time.sleep(0.5)
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=10)
        return kept, nothing
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def main():
    from PIL import Image

    qzx, replay = (os.path.abspath(p) for p in sys.argv[1:3])
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for seed in (1, 2):
            def fail(what, seed=seed):
                failures.append(f"seed {seed}: {what}")
            record = os.path.join(work, f"session-{seed}.txt")
            frames = os.path.join(work, f"frames-{seed}.log")
            kept, nothing = session(qzx, seed, work, record, frames)
            if not nothing:
                fail("the title did not say 'nothing to undo'")
            lines = open(record).read().splitlines()
            undos = sum(1 for line in lines if line.split()[2:3] in (["undo"], ["redo"]))
            if any(" press Z" in line or " press Y" in line for line in lines):
                fail("the editor was given Z or Y")
            # The recording with a shot and a dump at the last presented frame.
            last = [line.split() for line in open(frames) if line.strip()][-1]
            at = int(last[2]) / 1e6
            shot, dump = os.path.join(work, f"shot-{seed}.png"), os.path.join(work, f"a-{seed}")
            later = next(i for i, line in enumerate(lines)
                         if line.startswith("at ") and float(line.split()[1]) > at)
            lines[later:later] = [f"at {at:.6f} shot {shot}", f"at {at:.6f} dump {dump}"]
            with open(record + ".dump", "w") as f:
                f.write("\n".join(lines) + "\n")
            got = subprocess.run([replay, record + ".dump"], cwd=work, capture_output=True,
                                 text=True, timeout=60)
            if got.returncode != 143 or got.stderr:
                fail(f"the replay ended with {got.returncode}: {got.stderr.strip()}")
            if not os.path.exists(shot) or \
                    fnv(Image.open(shot).convert("RGB")) != int(last[1], 16):
                fail("the window's last picture differs from the replay's")
            # The same keys without the undone steps.
            plain = ["wait 3000"] + [f"tap {k}\nwait 100" for k in kept]
            want = os.path.join(work, f"b-{seed}")
            plain += ["wait 500", f"dump {want}"]
            with open(record + ".plain", "w") as f:
                f.write("\n".join(plain) + "\n")
            subprocess.run([replay, record + ".plain"], cwd=work, capture_output=True, timeout=60)
            same = os.path.exists(dump) and os.path.exists(want) and \
                open(dump, "rb").read() == open(want, "rb").read()
            print(f"seed {seed}: {len(kept)} keys in effect, {undos} undo and redo lines, "
                  f"dumps {'equal' if same else 'differ'}")
            if not same:
                fail("the dump differs from the replay of the keys without the undone steps")
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

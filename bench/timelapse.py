#!/usr/bin/env python3
"""Time-lapse figures: how long qzx-replay takes to turn a recorded session
into its time-lapse GIF, and how large the GIF is, for a short session (one
minute) and a long one (an hour), min / median / max of RUNS runs. The
sessions are made up as a recording would be (version 2, typematic off,
every key at its own time): drawing on the main screen, colour dialogs and
visits to the sheet editor, with pauses between bursts of keys.

usage: timelapse.py BUILD_DIR [RUNS]
"""

import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

ARROWS = ["GreyLeft", "GreyRight", "GreyUp", "GreyDown"]


def session(seconds, seed=1):
    rng = random.Random(seed)
    lines = ["version 2", "memory 400", "typematic off"]
    t = 3000.0  # past the title

    def tap(key, hold=None):
        nonlocal t
        lines.append(f"at {t:.6f} press {key}")
        t += hold if hold is not None else rng.uniform(30, 120)
        lines.append(f"at {t:.6f} release {key}")
        t += rng.uniform(60, 400)

    while t < seconds * 1000 - 10000:
        burst = rng.random()
        if burst < 0.6:  # draw: move and plot
            for _ in range(rng.randint(5, 30)):
                tap(rng.choice(ARROWS))
                if rng.random() < 0.6:
                    tap("Space")
        elif burst < 0.75:  # a colour
            tap(rng.choice(["C", "A", "F3"]))
            for _ in range(rng.randint(1, 8)):
                tap(rng.choice(ARROWS))
            tap(rng.choice(["Enter", "Esc"]))
        else:  # the sheet editor
            tap("P")
            for _ in range(rng.randint(5, 25)):
                tap(rng.choice(ARROWS))
                if rng.random() < 0.4:
                    tap(rng.choice(["Space", "T", "O", "X"]))
            tap("Esc")
        t += rng.choice([500, 2000, 5000, 20000, 60000])  # a pause
    lines.append(f"at {seconds * 1000:.6f} end 0")
    return "\n".join(lines) + "\n"


def mmm(values, fmt):
    return " / ".join(fmt.format(v) for v in (min(values), statistics.median(values),
                                              max(values)))


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    replay = os.path.join(build, "qzx-replay")
    print("| session | keys | time to its time-lapse, s | frames | GIF size, KiB |")
    print("|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as work:
        for name, seconds in (("one minute", 60), ("one hour", 3600)):
            script = os.path.join(work, f"{seconds}.txt")
            with open(script, "w") as f:
                f.write(session(seconds))
            presses = sum(1 for line in open(script) if " press " in line)
            times, sizes, frames = [], [], []
            for _ in range(runs):
                gif = os.path.join(work, "lapse.gif")
                begin = time.monotonic()
                subprocess.run([replay, "--timelapse", gif, script], cwd=work, check=True,
                               stdout=subprocess.DEVNULL)
                times.append(time.monotonic() - begin)
                sizes.append(os.path.getsize(gif) / 1024)
            shots = os.path.join(work, "shots")
            subprocess.run([replay, "--shots-every", "250", shots, script], cwd=work, check=True,
                           stdout=subprocess.DEVNULL)
            frames.append(len(os.listdir(shots)))
            subprocess.run(["rm", "-rf", shots], check=True)
            print(f"| {name} | {presses} | {mmm(times, '{:.2f}')} | {frames[0]} | "
                  f"{mmm(sizes, '{:.0f}')} |")


if __name__ == "__main__":
    main()

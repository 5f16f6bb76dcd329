#!/usr/bin/env python3
"""Benchmark of qzx-convert --watch (not a test): the time from a save to the
output being in place, for SAVES saves of each kind: a temporary file renamed
onto the sheet (as the editor saves) and the sheet written in place and
closed. With inotify both are converted at once; the polling fallback lets a
burst of changes settle for 100 ms. Each save waits for the output of the one
before.

usage: bench/watch.py BUILD_DIR [SAVES] [poll]
       (or: cmake --build BUILD --target bench_watch)
Prints min / median / max over SAVES saves of each kind (default 30); with `poll`, of the
polling fallback instead of inotify.
"""

import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    build = sys.argv[1]
    saves = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    env = dict(os.environ)
    if len(sys.argv) > 3 and sys.argv[3] == "poll":
        env["QZX_CONVERT_WATCH"] = "poll"
    tool = os.path.join(build, "qzx-convert")
    rnd = random.Random(1)
    with tempfile.TemporaryDirectory() as top:
        art, out = os.path.join(top, "art"), os.path.join(top, "out")
        os.mkdir(art)
        os.mkdir(out)
        sheet = os.path.join(art, "s.qzx")
        data = lambda: b"QZX3.1 File\x1a" + bytes(rnd.randrange(64) for _ in range(64768))  # noqa
        with open(sheet, "wb") as f:
            f.write(data())
        proc = subprocess.Popen([tool, "--watch", "-q", "--to", "png", "-d", out, art],
                                stdout=subprocess.DEVNULL, env=env)
        output = os.path.join(out, "s.png")
        while not os.path.exists(output):
            time.sleep(0.01)
        time.sleep(0.3)
        took = {"rename": [], "write": []}
        for k in range(2 * saves):
            how = "rename" if k % 2 == 0 else "write"
            before = os.stat(output).st_ino
            if how == "rename":
                temp = os.path.join(art, "SAVE.$$$")
                with open(temp, "wb") as f:
                    f.write(data())
                start = time.monotonic()
                os.rename(temp, sheet)
            else:
                body = data()
                start = time.monotonic()
                with open(sheet, "wb") as f:
                    f.write(body)
            while os.stat(output).st_ino == before:
                time.sleep(0.0005)
            took[how].append((time.monotonic() - start) * 1000)
            time.sleep(0.05)
        proc.terminate()
        proc.wait()
    for how, values in took.items():
        name = f"save by {how} -> output (ms)" if how == "rename" else \
            "closed write -> output (ms)"
        print(f"{name:32} min {min(values):7.1f}  median {statistics.median(values):7.1f}  "
              f"max {max(values):7.1f}")

if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Benchmark of qzx-convert --watch (not a test): the time from a save (a
temporary file renamed onto the sheet, as the editor saves) to the output
being in place, and that time less the 100 ms the watcher lets a burst of
changes settle. Each save waits for the output of the one before.

usage: bench/watch.py BUILD_DIR [SAVES] [poll]
       (or: cmake --build BUILD --target bench_watch)
Prints min / median / max over SAVES saves (default 30); with `poll`, of the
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
        took = []
        for _ in range(saves):
            before = os.stat(output).st_ino
            temp = os.path.join(art, "SAVE.$$$")
            with open(temp, "wb") as f:
                f.write(data())
            start = time.monotonic()
            os.rename(temp, sheet)
            while os.stat(output).st_ino == before:
                time.sleep(0.0005)
            took.append((time.monotonic() - start) * 1000)
            time.sleep(0.05)
        proc.terminate()
        proc.wait()
    beyond = [t - 100 for t in took]
    for name, values in (("save -> output (ms)", took), ("beyond the 100 ms settle (ms)", beyond)):
        print(f"{name:32} min {min(values):7.1f}  median {statistics.median(values):7.1f}  "
              f"max {max(values):7.1f}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Headless figures from qzx-replay, 5 runs each, as one JSON object:
  idle_ratio, heavy_ratio: seconds of virtual time per wall second for an
      idle minute on the main screen and for the differential test's heavy
      script (stamps with every operation, dialogs, saves, loads);
  save_pcx_ms, load_noisy_pcx_ms: the host time one save of the sheet as
      .pcx and one load of a noisy 320x200 PCX take (ten of them in a run,
      less the same run without them, divided by ten). The window runs such
      work at host speed, so this is what a person waits for it there.

usage: replay_figures.py QZX_REPLAY [RUNS]
"""

import json
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "differential"))
import cases  # noqa: E402
import run as differential  # noqa: E402

HOLD, AFTER = 60, 60  # qzx-replay's tap: held 60 ms, then 60 ms


def length_ms(lines):
    t = 0
    for line in lines:
        w = line.split()
        if w[0] == "wait":
            t += int(w[1])
        elif w[0] == "tap":
            t += (int(w[2]) if len(w) > 2 else HOLD) + AFTER
        elif w[0] == "type":
            t += (HOLD + AFTER) * len(w[1])
    return t


def timed(replay, lines, cwd):
    path = os.path.join(cwd, "..", "script.txt")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    t0 = time.perf_counter()
    subprocess.run([replay, path], cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=False)
    return time.perf_counter() - t0


def fresh_dir(top, name):
    d = os.path.join(top, name, "work")
    differential.make_fixtures(d)
    return d


def main():
    replay = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    quit_keys = ["press Alt", "tap X", "release Alt", "wait 500"]
    idle = ["wait 60000"] + quit_keys
    heavy = [line for line in cases.heavy() if not line.startswith(("shot", "dump"))]
    sheet = ["wait 3000", "tap P", "wait 500"]
    save = []
    for i in range(10):
        save += ["tap S", "wait 300", "type " + "abcdefghij"[i], "tap Enter", "wait 300",
                 "tap Right", "wait 100", "tap Enter", "wait 800"]
    load = []
    for _ in range(10):
        load += ["tap L", "wait 300", "tap Right", "tap Enter", "wait 300", "tap End", "tap Up",
                 "tap Up", "tap Enter", "wait 900", "tap Esc", "wait 200"]
    out = {k: [] for k in ("idle_ratio", "heavy_ratio", "save_pcx_ms", "load_noisy_pcx_ms")}
    with tempfile.TemporaryDirectory() as top:
        for r in range(runs):
            out["idle_ratio"].append(length_ms(idle) / 1000 /
                                     timed(replay, idle, fresh_dir(top, f"i{r}")))
            out["heavy_ratio"].append(length_ms(heavy) / 1000 /
                                      timed(replay, heavy, fresh_dir(top, f"h{r}")))
            # The same virtual length with and without the work: waits instead.
            base = timed(replay, sheet + [f"wait {length_ms(save)}"], fresh_dir(top, f"b{r}"))
            with_save = timed(replay, sheet + save, fresh_dir(top, f"s{r}"))
            out["save_pcx_ms"].append((with_save - base) * 100)
            base = timed(replay, sheet + [f"wait {length_ms(load)}"], fresh_dir(top, f"c{r}"))
            with_load = timed(replay, sheet + load, fresh_dir(top, f"l{r}"))
            out["load_noisy_pcx_ms"].append((with_load - base) * 100)
    print(json.dumps(out))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The DOS build's figures, under the virtual X display in DISPLAY:
QZX.EXE's size; start to main screen in DOSBox with cycles=max and with
DOSBox's default (auto), from DOSBox's start to the main screen as
qzx-replay shows it (the title's 50 ticks included); key to picture in
DOSBox against QZX's own window in the same round (bench/probe.py, Right
and Left on the main screen). Prints min/median/max over ROUNDS.

usage: dos_figures.py DOS_DIR BUILD_DIR [ROUNDS]
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "dos"))
import work  # noqa: E402
from work import DosboxRun, send_step  # noqa: E402


def mmm(values, unit):
    if not values:
        return "no values"
    return (f"min {min(values):.1f} / median {statistics.median(values):.1f} / "
            f"max {max(values):.1f} {unit} (n={len(values)})")


def main():
    dos, build = (os.path.abspath(p) for p in sys.argv[1:3])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    conf = os.path.join(here, "..", "tests", "dos", "dosbox.conf")
    print(f"QZX.EXE: {os.path.getsize(os.path.join(dos, 'QZX.EXE'))} bytes")
    with tempfile.TemporaryDirectory() as top:
        c, home, out = (os.path.join(top, n) for n in ("c", "home", "out"))
        for d in (c, home, out, os.path.join(c, "WORK")):
            os.makedirs(d)
        for name in ("QZX.EXE", "QZXINI.EXE", "QZX31.FNT", "QZX31TIT.FNT",
                     os.path.join("tests", "RMPROBE.COM")):
            shutil.copy(os.path.join(dos, name), c)
        script = os.path.join(out, "main.txt")
        open(script, "w").write(f"wait 4000\nshot {out}/main.png\npress Alt\ntap X\nrelease Alt\nwait 500\n")
        subprocess.run([os.path.join(build, "qzx-replay"), script], check=True,
                       stdout=subprocess.DEVNULL)
        want = work.six_bit(work.scenario.png_rgb(os.path.join(out, "main.png"))[2])

        starts = {"max": [], "auto": []}
        latency = {"DOSBox": [], "window": []}
        for _ in range(rounds):
            for cycles in starts:  # the first run's QZXINI.EXE sets the font directory
                run = DosboxRun(c, home, conf, cycles)
                t = run.wait_for(want, os.path.join(out, "wait.png"))
                if t is not None:
                    starts[cycles].append(t)
                work.xdotool("windowfocus", "--sync", run.win)
                send_step("alt_x", None)
                run.finish()
            dosbox = ["env", f"HOME={home}", "SDL_AUDIODRIVER=dummy", "dosbox", "-conf", conf,
                      "-c", f"mount c {c}", "-c", "c:", "-c", "QZX.EXE"]
            native = [os.path.join(build, "qzx")]
            for name, command in (("DOSBox", dosbox), ("window", native)):
                got = subprocess.run(
                    ["/usr/bin/python3", os.path.join(here, "probe.py"), "--start-key", "Return",
                     "--keys", "Right:Left", "--presses", "10", "--idle", "1", "--hold", "1",
                     "--", *command], capture_output=True, text=True, timeout=120, cwd=top)
                try:
                    latency[name] += json.loads(got.stdout.strip().splitlines()[-1])["latency_ms"]
                except (IndexError, ValueError, KeyError):
                    print(f"{name}: the probe gave no figures: {got.stderr.strip()[-300:]}")
    for cycles, values in starts.items():
        print(f"start to main screen in DOSBox, cycles={cycles}: {mmm(values, 's')}")
    for name, values in latency.items():
        print(f"key to picture, {name}: {mmm(values, 'ms')}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The typical piece of work (tests/e2e/scenario.py) in QZX.EXE under
DOSBox, driven through XTest in a virtual X display (DISPLAY must be set),
against the same steps run headless in qzx-replay, then a run through the
other dialogs. The interface files are found where QZXINI.EXE pointed; the
main screen, the sheet after the stamps (outside its blinking cursor) and
the dialogs' results equal the replay's shots, the runs leave byte-identical
.qzx and .pcx files and the same files, and each DOSBox run ends with status
0 and leaves text mode, vector 9, the drive and the directory as they were.

usage: work.py DOS_DIR QZX_REPLAY [CYCLES]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
import scenario  # noqa: E402
from typical_work import find_file, run_replay  # noqa: E402
from window_work import send_step, xdotool  # noqa: E402


def first_steps():
    """The first run with a shot of the main screen after the title."""
    steps = scenario.first_run()
    at = steps.index(("dump", "start")) + 1
    return steps[:at] + [("shot", "main")] + steps[at:]


def dialogs_run():
    """A third run over the files the first two left: the shift, flip, edit
    size, key speed, convert and transparent colour dialogs, the clear colour
    dialog closed, the load dialog's delete, then Alt+X with unsaved work:
    back once, then yes."""
    def t(key, n=1):
        return [("tap", key)] * n

    def w(ms):
        return [("wait", ms)]

    s = w(4000)
    s += t("C") + w(200) + t("Right", 5) + t("Enter") + w(200)
    s += t("Space") + t("Right") + t("Space") + t("Down") + t("Space") + t("Right", 3) + t("Space")
    s += t("F1") + w(200) + t("Right", 2) + t("Down") + t("Enter") + w(200)
    s += t("F2") + w(200) + t("Left") + t("Enter") + w(200)
    s += t("W") + w(200) + t("Down", 2) + t("Enter") + w(300)
    s += t("K") + w(200) + t("Left", 3) + t("Enter") + w(200)
    s += t("F3") + w(200) + t("Right") + t("Down") + t("Enter") + w(300)
    s += t("F4") + w(200) + t("Right") + t("Enter") + w(500)
    s += t("A") + w(200) + t("Esc") + w(300)
    s += t("P") + w(500) + t("L") + w(300) + t("Right") + w(200) + t("Enter") + w(300)
    s += t("Down") + w(200) + t("Del") + w(300) + t("Enter") + w(500) + t("Esc") + w(300)
    s += t("Esc") + w(500) + [("shot", "dialogs")]
    s += [("alt_x", None)] + w(500) + [("shot", "quit")] + t("Esc") + w(300)
    return s + [("alt_x", None)] + w(500) + t("Right") + t("Enter") + w(1000)


def capture(win, path):
    """The window's picture as 320x200 RGB bytes (DOSBox shows it 1:1). A
    capture at the moment DOSBox resizes its window for a new mode fails, and
    is taken again."""
    for _ in range(20):
        if subprocess.run(["import", "-window", win, path], timeout=30,
                          stderr=subprocess.DEVNULL).returncode == 0:
            break
        time.sleep(0.05)
    else:
        sys.exit(f"the DOSBox window {win} could not be captured")
    w, h, rgb = scenario.png_rgb(path)
    if (w, h) != (320, 200):
        out = bytearray()
        for y in range(200):
            for x in range(320):
                i = (int((y + 0.5) * h / 200) * w + int((x + 0.5) * w / 320)) * 3
                out += rgb[i:i + 3]
        return bytes(out)
    return rgb


def six_bit(rgb):
    """RGB bytes as the DAC's 6-bit values: DOSBox widens them as v * 4 + v / 16,
    qzx-replay as v * 255 / 63, and both round back to v."""
    return bytes(round(c * 63 / 255) for c in rgb)


def bat(path, lines):
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(["@echo off"] + lines + ["exit"]) + "\n")


class DosboxRun:
    """One DOSBox session: QZXINI.EXE pointing QZX.EXE at the interface files
    in C:\\, RMPROBE.COM, QZX.EXE from C:\\WORK, its status, RMPROBE.COM
    again."""

    def __init__(self, c, home, conf, cycles):
        bat(os.path.join(c, "RUN.BAT"), [
            "QZXINI.EXE C:\\ > NUL", "cd \\WORK", "C:\\RMPROBE.COM", "copy RMCALLS.TXT C:\\BEFORE.TXT > NUL",
            "del RMCALLS.TXT", "C:\\QZX.EXE",
            "if errorlevel 1 echo yes> C:\\FAILED.TXT", "C:\\RMPROBE.COM",
            "copy RMCALLS.TXT C:\\AFTER.TXT > NUL", "del RMCALLS.TXT"])
        for name in ("FAILED.TXT", "BEFORE.TXT", "AFTER.TXT"):
            if os.path.exists(os.path.join(c, name)):
                os.remove(os.path.join(c, name))
        env = dict(os.environ, HOME=home, SDL_AUDIODRIVER="dummy")
        self.c, self.home = c, home
        self.started = time.monotonic()
        self.proc = subprocess.Popen(
            ["dosbox", "-conf", conf, "-c", f"config -set cpu cycles={cycles}", "-c",
             f"mount c {c}", "-c", "c:", "-c", "RUN.BAT"],
            env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(home, "dosbox.log"), "w"))
        self.c, self.home = c, home
        self.win = self.find_window()

    def find_window(self):
        for _ in range(200):
            found = subprocess.run(["xdotool", "search", "--name", "^DOSBox"],
                                   capture_output=True, text=True).stdout.split()
            if found:
                return found[-1]
            if self.proc.poll() is not None:
                break
            time.sleep(0.05)
        sys.exit(f"DOSBox's window did not appear (DOSBox status {self.proc.poll()})")

    def wait_for(self, want, path, limit=30):
        """Seconds from DOSBox's start until the window shows `want`."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if six_bit(capture(self.win, path)) == want:
                return time.monotonic() - self.started
            time.sleep(0.05)
        return None

    def finish(self):
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return "DOSBox did not end after the editor's Alt+X"
        # DOSBox opens the redirection before it tests the errorlevel: the
        # file is there either way, with text only when the status was not 0.
        failed = os.path.join(self.c, "FAILED.TXT")
        if os.path.exists(failed) and open(failed, "rb").read().strip():
            return "QZX.EXE ended with a status other than 0"
        before = open(os.path.join(self.c, "BEFORE.TXT"), "rb").read()
        after = open(os.path.join(self.c, "AFTER.TXT"), "rb").read()
        if before != after:
            return f"QZX.EXE left the machine changed: {before!r} -> {after!r}"
        return None


def run_steps(run, steps, shots, out):
    for verb, arg in steps:
        if verb == "shot":
            shots[arg] = capture(run.win, os.path.join(out, f"dosbox-{arg}.png"))
        else:
            send_step(verb, arg)


def same_file(a, b):
    return bool(a and b and open(a, "rb").read() == open(b, "rb").read())


def main():
    dos, replay = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    cycles = sys.argv[3] if len(sys.argv) > 3 else "max"
    failures = []
    keep = os.environ.get("QZX_DOS_KEEP")  # a directory to keep the run's files in
    with tempfile.TemporaryDirectory() as top:
        if keep:
            shutil.rmtree(keep, ignore_errors=True)
            top = keep
        rdir, out, c, home = (os.path.join(top, n) for n in ("replay", "out", "c", "home"))
        for d in (rdir, out, c, home, os.path.join(c, "WORK")):
            os.makedirs(d)
        for name in ("QZX.EXE", "QZXINI.EXE", "QZX31.FNT", "QZX31TIT.FNT",
                     os.path.join("tests", "RMPROBE.COM")):
            shutil.copy(os.path.join(dos, name), c)
        runs = (first_steps(), scenario.second_run(), dialogs_run())
        for steps in runs:
            if run_replay(replay, steps, rdir, out) != 0:
                sys.exit("the headless run did not end with status 0")
        want_main = six_bit(scenario.png_rgb(os.path.join(out, "main.png"))[2])
        conf = os.path.join(here, "dosbox.conf")

        for k, steps in enumerate(runs):
            run = DosboxRun(c, home, conf, cycles)
            started = run.wait_for(want_main, os.path.join(out, "dosbox-wait.png"))
            if started is None:
                run.proc.kill()
                sys.exit(f"run {k + 1}: the main screen did not appear in DOSBox")
            print(f"run {k + 1}: main screen {started:.2f} s after DOSBox started")
            xdotool("windowfocus", "--sync", run.win)
            shots = {}
            at = steps.index(("wait", 4000)) + 1  # the title is over
            run_steps(run, [s for s in steps[at:] if s != ("shot", "main")], shots, out)
            problem = run.finish()
            if problem:
                failures.append(f"run {k + 1}: {problem}")
            if k == 0:
                want = six_bit(scenario.png_rgb(os.path.join(out, "sheet.png"))[2])
                bad = scenario.compare_outside(six_bit(shots["sheet"]), want, 320,
                                               scenario.sheet_cursor_rect())
                print(f"sheet after the stamps: {len(bad)} pixels differ from the replay's shot")
                if bad:
                    failures.append(f"the sheet differs from the replay's at {len(bad)} pixels, "
                                    f"e.g. {bad[:5]}")
            for name in shots if k == 2 else ():
                want = six_bit(scenario.png_rgb(os.path.join(out, f"{name}.png"))[2])
                bad = scenario.compare_outside(six_bit(shots[name]), want, 320, (-1, -1, -1, -1))
                print(f"{name} shot: {len(bad)} pixels differ from the replay's")
                if bad:
                    failures.append(f"the {name} shot differs from the replay's at {len(bad)} "
                                    f"pixels, e.g. {bad[:5]}")
            if k < 2:
                name = scenario.FILE + (".qzx" if k == 0 else ".pcx")
                if not same_file(find_file(os.path.join(c, "WORK"), name), find_file(rdir, name)):
                    failures.append(f"DOSBox's {name} differs from the replay's (or is missing)")
                else:
                    print(f"{name}: byte-identical to the replay's")
            else:
                left = sorted(n.upper() for n in os.listdir(os.path.join(c, "WORK")))
                want = sorted(n.upper() for n in os.listdir(rdir))
                if left != want:
                    failures.append(f"the files left differ: {left} in DOSBox, {want} replayed")

    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

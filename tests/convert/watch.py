"""--watch: one conversion per save (the editor's own save through qzx-replay,
a temporary file renamed into place, a slow writer, a burst), never a half-written
file, no loop over its own outputs, new sheets picked up, errors reported and
the watch going on; inotify and the polling fallback; Ctrl+C."""

import os
import queue
import shutil
import signal
import subprocess
import threading
import time

from common import convert_ok, fail, qzx_bytes, read, sample_sheet, write


class Watcher:
    """qzx-convert --watch in the background, its stdout and stderr lines queued."""

    def __init__(self, tool, args, env=None):
        self.proc = subprocess.Popen([tool, "--watch", *args], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, env=env)
        self.lines = queue.Queue()
        for stream in (self.proc.stdout, self.proc.stderr):
            threading.Thread(target=self._pump, args=(stream,), daemon=True).start()

    def _pump(self, stream):
        for line in stream:
            self.lines.put(line.rstrip("\n"))

    def wait_for(self, text, seconds=20):
        """The lines up to and with the first one holding `text` (None: not seen)."""
        seen = []
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            try:
                line = self.lines.get(timeout=max(0.01, end - time.monotonic()))
            except queue.Empty:
                break
            seen.append(line)
            if text in line:
                return seen
        fail(f"--watch: no line with {text!r} in {seen}")
        return None

    def quiet_for(self, seconds):
        """The lines that came in the next `seconds`."""
        time.sleep(seconds)
        got = []
        while not self.lines.empty():
            got.append(self.lines.get())
        return got

    def stop(self):
        self.proc.send_signal(signal.SIGINT)
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            fail("--watch did not end on SIGINT")
        return self.proc.returncode


def save_by_rename(path, data):
    """As an editor saves: a temporary file beside it, renamed into place."""
    temp = os.path.join(os.path.dirname(path), "SAVE.$$$")
    write(temp, data)
    os.rename(temp, path)


def part_watch(tool, replay, top):
    for mode in ("inotify", "poll"):
        env = dict(os.environ)
        if mode == "poll":
            env["QZX_CONVERT_WATCH"] = "poll"
        watch_one(tool, replay, os.path.join(top, mode), env, mode)


def watch_one(tool, replay, top, env, mode):
    os.makedirs(top)
    p = lambda name: os.path.join(top, name)  # noqa: E731
    sheets = [qzx_bytes(*sample_sheet(seed)) for seed in (21, 22, 23)]
    os.mkdir(p("art"))
    write(p("art/a.qzx"), sheets[0])
    os.mkdir(p("ref"))
    for k, data in enumerate(sheets):
        write(p(f"ref/{k}.qzx"), data)
        convert_ok(tool, p(f"ref/{k}.qzx"), p(f"ref/{k}.pcx"))
    # The outputs go into the watched directory itself, as .pcx beside the sheets.
    w = Watcher(tool, ["--to", "pcx", "-d", p("art"), p("art")], env)
    # The first conversion (stdout) and the watching line (stderr), in either order.
    start = (w.wait_for("watching 1 inputs") or []) + w.quiet_for(0.3)
    if sum("a.qzx -> " in line for line in start) != 1 or \
            read(p("art/a.pcx")) != read(p("ref/0.pcx")):
        fail(f"{mode}: the first conversion is not the sheet's")

    # A save by rename: one conversion, and its own output is not taken as an input.
    save_by_rename(p("art/a.qzx"), sheets[1])
    w.wait_for("a.qzx -> ")
    extra = w.quiet_for(0.6)
    if extra or read(p("art/a.pcx")) != read(p("ref/1.pcx")):
        fail(f"{mode}: a save gave more than one conversion, or another output: {extra}")

    # A slow writer: the half-written file is never converted.
    if mode == "inotify":
        with open(p("art/a.qzx"), "wb") as f:
            f.write(sheets[2][:30000])
            f.flush()
            time.sleep(0.4)
            f.write(sheets[2][30000:])
        w.wait_for("a.qzx -> ")
        extra = w.quiet_for(0.4)
        if extra or read(p("art/a.pcx")) != read(p("ref/2.pcx")):
            fail(f"{mode}: a slow writer: {extra}, or the output of a half-written file")

    # A burst of saves ends in the output of the last one, each conversion of
    # a whole version (inotify converts each save at once, polling settles).
    for k in range(12):
        save_by_rename(p("art/a.qzx"), sheets[k % 3])
    lines = w.wait_for("a.qzx -> ") + w.quiet_for(0.6)
    if read(p("art/a.pcx")) != read(p("ref/2.pcx")) or any("error" in n for n in lines) or \
            not 1 <= len(lines) <= 12:
        fail(f"{mode}: a burst of 12 saves: {lines}, or not the last one's output")

    # A new sheet is picked up; a damaged one is reported and the watch goes on.
    write(p("art/b.qzx"), sheets[0])
    w.wait_for("b.qzx -> ")
    write(p("art/bad.qzx"), b"not a sheet")
    w.wait_for("bad.qzx: truncated page image file")
    save_by_rename(p("art/b.qzx"), sheets[2])
    w.wait_for("b.qzx -> ")
    if read(p("art/b.pcx")) != read(p("ref/2.pcx")):
        fail(f"{mode}: the new sheet's output is not its last save")

    # The editor's own save (qzx-replay in the watched directory) is one change.
    if mode == "inotify":
        editor_save(tool, replay, w, p)
    status = w.stop()
    if status not in (0, -signal.SIGINT):
        fail(f"{mode}: --watch ended with status {status}")
    left = [n for n in os.listdir(p("art")) if n.startswith(".")]
    if left:
        fail(f"{mode}: temporary files left: {left}")


def editor_save(tool, replay, w, p):
    import scenario
    script = p("script.txt")
    with open(script, "w") as f:
        f.write(scenario.replay_script(scenario.first_run(), p("shots")))
    os.mkdir(p("shots"))
    status = subprocess.run([replay, script], cwd=p("art"), stdout=subprocess.DEVNULL,
                            timeout=100).returncode
    if status != 0:
        fail(f"qzx-replay: status {status}")
        return
    name = next((n for n in os.listdir(p("art")) if n.lower() == scenario.FILE + ".qzx"), None)
    if name is None:
        fail(f"the editor saved no sheet: {os.listdir(p('art'))}")
        return
    w.wait_for(f"{name} -> ")
    extra = w.quiet_for(0.5)
    if extra:
        fail(f"the editor's save gave more than one conversion: {extra}")
    convert_ok(tool, p(f"art/{name}"), p("want.pcx"))
    out = os.path.join(p("art"), os.path.splitext(name)[0] + ".pcx")
    if read(out) != read(p("want.pcx")):
        fail("the output of the editor's save is not the sheet it saved")

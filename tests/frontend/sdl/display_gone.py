#!/usr/bin/env python3
"""The X server dying ends the window as SIGHUP does: idle with unsaved work,
and in the middle of a save (its writes slowed by a preloaded shim), the
editor ends within seconds with status 129 and a message, the save is
finished and in place, no temporary file is left, and (idle) the unsaved
work is kept as a recovery copy. Each case runs on an
X server of its own, which the test kills.

usage: display_gone.py QZX SLOW_WRITE_SHIM
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "e2e"))
from window_work import find_window, wait_for_main_screen  # noqa: E402

PAGE_FILE_BYTES = 64780


def start_x(work):
    """An Xvfb of its own: (process, display name)."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp",
                               "-screen", "0", "1280x1024x24"], pass_fds=(write,),
                              stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit("Xvfb did not start")
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def temps(directory):
    return [n for n in os.listdir(directory) if n.upper().startswith("QZXTMP")]


def run_case(qzx, shim, case, top):
    work = os.path.join(top, case)
    os.mkdir(work)
    files = os.path.join(work, "files")
    os.mkdir(files)
    server, display = start_x(work)
    # The unsaved work's recovery copy stays with the case.
    state = os.path.join(work, "state")
    frame_log = os.path.join(work, "frames.log")
    env = dict(os.environ, DISPLAY=display, XDG_STATE_HOME=state, QZX_FRAME_LOG=frame_log)
    if case == "saving":
        env["LD_PRELOAD"] = shim
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    err_path = os.path.join(work, "stderr")
    proc = subprocess.Popen([qzx], cwd=files, env=env, stdout=subprocess.DEVNULL,
                            stderr=open(err_path, "w"))
    failures = []
    try:
        os.environ["DISPLAY"] = display  # for xdotool
        win = find_window(proc)
        subprocess.run(["xdotool", "windowfocus", "--sync", win], timeout=20)
        wait_for_main_screen(proc, frame_log)
        if case == "idle":
            subprocess.run(["xdotool", "key", "space"], check=True)
            time.sleep(0.5)
        else:
            for keys in (["space", "p"], ["s"], ["g", "o", "n", "e"], ["Return"], ["Return"]):
                subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)
                time.sleep(0.4)
            for _ in range(300):
                if temps(files):
                    break
                time.sleep(0.01)
            else:
                failures.append("saving: no temporary file appeared")
        server.send_signal(signal.SIGKILL)
        server.wait()
        try:
            status = proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            return failures + [f"{case}: the editor was still running 15 s after the display died"]
        message = open(err_path).read()
        print(f"{case}: status {status}; {message.strip()}")
        if status != 129:
            failures.append(f"{case}: the editor ended with status {status}, expected 129")
        if "display went away" not in message:
            failures.append(f"{case}: no message about the display: {message!r}")
        left = os.listdir(files)
        if temps(files):
            failures.append(f"{case}: temporary files left: {left}")
        if case == "saving":
            saved = [n for n in left if n.lower() == "gone.qzx"]
            size = os.path.getsize(os.path.join(files, saved[0])) if saved else None
            if size != PAGE_FILE_BYTES:
                failures.append(f"saving: the save was not finished: {left}, gone.qzx {size}")
        else:
            if left:
                failures.append(f"idle: files appeared: {left}")
            # The unsaved work is kept (after the finished save there is none).
            kept = [n for n in os.listdir(os.path.join(state, "qzx")) if n.endswith(".qzxr")]
            if len(kept) != 1:
                failures.append(f"idle: the unsaved work was not kept for recovery: {kept}")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        if server.poll() is None:
            server.kill()
            server.wait()
    return failures


def main():
    qzx, shim = (os.path.abspath(p) for p in sys.argv[1:3])
    failures = []
    with tempfile.TemporaryDirectory() as top:
        for case in ("idle", "saving"):
            failures += run_case(qzx, shim, case, top)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

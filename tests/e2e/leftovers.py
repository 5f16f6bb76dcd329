#!/usr/bin/env python3
"""Temporary files of saves killed with SIGKILL (the writes slowed by a
preloaded shim, so the kill lands mid-save) never stop later saves: each
save removes the leftovers no running process owns and keeps one another
process is writing (held open and locked here), and 150 saves after a
directory full of leftovers all succeed: the files are those of the same
saves in a clean directory, and only the owned temporary file is left.

usage: leftovers.py QZX_REPLAY SLOW_WRITE_SHIM
"""

import fcntl
import os
import random
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenario  # noqa: E402

FIRST = [("wait", 4500), ("tap", "P"), ("wait", 300), ("tap", "S"), ("type", "KEEP"),
         ("tap", "Enter"), ("tap", "Enter"), ("wait", 300)]
AGAIN = [("tap", "Right"), ("tap", "Space"), ("tap", "S"), ("tap", "Enter"), ("tap", "Enter"),
         ("wait", 100)]


def temps(directory):
    return sorted(n for n in os.listdir(directory) if n.upper().startswith("QZXTMP"))


def temp_files(directory):
    """The temporary files as (name, inode, change time): a name taken over
    (removed and made again, or truncated) is a new file."""
    out = set()
    for n in temps(directory):
        try:
            st = os.stat(os.path.join(directory, n))
            out.add((n, st.st_ino, st.st_ctime_ns))
        except FileNotFoundError:
            pass
    return out


def script(path, steps):
    with open(path, "w") as f:
        f.write(scenario.replay_script(steps, os.path.dirname(path)))


def kill_mid_save(replay, shim, work, top):
    """Starts a save with slow writes and kills the run while its temporary file exists."""
    path = os.path.join(top, "kill.txt")
    script(path, FIRST + [("wait", 10000)])
    env = dict(os.environ, LD_PRELOAD=shim)
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    proc = subprocess.Popen([replay, path], cwd=work, env=env, stdout=subprocess.DEVNULL)
    try:
        before = temp_files(work)
        for _ in range(600):
            if temp_files(work) - before or proc.poll() is not None:
                break
            time.sleep(0.01)
        time.sleep(random.uniform(0, 0.4))
    finally:
        proc.kill()
        proc.wait()


def saves(replay, work, top, n):
    path = os.path.join(top, "saves.txt")
    script(path, FIRST + AGAIN * (n - 1) + [("wait", 300)])
    return subprocess.run([replay, path], cwd=work, stdout=subprocess.DEVNULL,
                          timeout=600).returncode


def main():
    replay, shim = (os.path.abspath(p) for p in sys.argv[1:3])
    failures = []
    with tempfile.TemporaryDirectory() as top:
        killed, clean = os.path.join(top, "killed"), os.path.join(top, "clean")
        os.mkdir(killed)
        os.mkdir(clean)
        for k in range(3):
            kill_mid_save(replay, shim, killed, top)
            left = temps(killed)
            print(f"kill {k + 1}: left {left}")
            if len(left) != 1:
                failures.append(f"after kill {k + 1} the directory holds {left}: the save did "
                                "not take over what the kill before left")
        # As many leftovers as there are names, and one a running save owns.
        for n in range(100):
            name = os.path.join(killed, f"QZXTMP{n:02d}.$$$")
            if not os.path.exists(name):
                with open(name, "wb") as f:
                    f.write(b"left by a dead run")
        owned = open(os.path.join(killed, "QZXTMP50.$$$"), "r+b")
        fcntl.flock(owned, fcntl.LOCK_EX | fcntl.LOCK_NB)
        try:
            for work in (killed, clean):
                if saves(replay, work, top, 150) != 124:
                    sys.exit("a run of saves did not run to its script's end")
        finally:
            owned.close()
        if temps(killed) != ["QZXTMP50.$$$"]:
            failures.append(f"{len(temps(killed))} temporary files left, {temps(killed)[:3]}...: "
                            "only the owned one may stay")
        if temps(clean):
            failures.append(f"the clean run left {temps(clean)}")
        got = {n: open(os.path.join(killed, n), "rb").read()
               for n in os.listdir(killed) if not n.upper().startswith("QZXTMP")}
        want = {n: open(os.path.join(clean, n), "rb").read()
                for n in os.listdir(clean)}
        if got != want:
            failures.append(f"the saves beside the leftovers made {sorted(got)}, in a clean "
                            f"directory {sorted(want)} (or their contents differ)")
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

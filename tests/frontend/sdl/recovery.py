#!/usr/bin/env python3
"""Unsaved work survives the end of the window's process (DISPLAY must be set).

usage: recovery.py QZX COPY_TOOL CASE [SEED]

  kill SEED    a seeded random session (main screen, colour dialogs, the sheet
               editor's stamps, marks and kept palette), kill -9 2 to 3.5 s
               after the last key: the copy equals qzx-replay's editor after
               the same keys; a new start, Enter recovers, more keys, kill -9:
               the new copy equals qzx-replay after all the keys. With an odd
               SEED the first session ends inside the sheet editor: recovered
               (the main screen's copy and the journal of the keys since), it
               is back in the sheet editor, and Esc leaves it
  signals      SIGTERM and SIGHUP right after the last key bring the copy up
               to date (status 143, 129)
  clean        no copy is written while nothing changes (main screen, sheet
               editor); a quit with the window's question answered leaves
               no copy
  two          two windows at once keep two copies, each its own
  decline      Discard asks once more (Keep goes back), then deletes
  damaged      refused copies give one line each on stderr and a notice in
               the window, and the editor still starts; an unusable state
               directory gives one warning and no copy
  journal N    no key is lost: keys typed after the copy was written (on the
               main screen as the run's first changes, in a dialog, in the
               sheet editor, in the font animation, one place for each N),
               kill -9 0.05, 0.1, 0.5 or
               2 s after the last of them; the recovered run, once it is
               back on the main screen, equals qzx-replay of all the keys;
               then a journal cut inside its last line is replayed up to it
               and says so
  stuck        a FIFO named like a copy does not hold the start up; a copy
               that cannot be written (the file size limit standing for a
               full disk) is said once on stderr and once in the window
"""

import glob
import os
import random
import resource
import signal
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "e2e"))
from window_work import capture_320x200, tap as tap_name, xdotool  # noqa: E402,F401

TITLE_S = 3.5  # past the title picture


def tap(key):
    tap_name("equal" if key == "Equals" else key)


class Window:
    def __init__(self, qzx, work, state, stderr=None, preexec_fn=None):
        env = dict(os.environ, XDG_STATE_HOME=state)
        self.proc = subprocess.Popen([qzx], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                     stderr=stderr or subprocess.DEVNULL, preexec_fn=preexec_fn)
        self.win = None

    def find(self, others=()):
        """The editor's window, once the same one has been there for 0.3 s."""
        last, since = None, 0.0
        for _ in range(300):
            found = [w for w in subprocess.run(["xdotool", "search", "--name", "^QZX$"],
                                               capture_output=True, text=True).stdout.split()
                     if w not in others]
            if found and found[-1] == last and time.monotonic() - since >= 0.3:
                self.win = last
                return self
            if found and found[-1] != last:
                last, since = found[-1], time.monotonic()
            if self.proc.poll() is not None:
                break
            time.sleep(0.05)
        sys.exit("the editor's window did not appear")

    def focus(self):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.win], timeout=20)

    def keys(self, keys):
        self.focus()
        for k in keys:
            tap(k)

    def close_request(self):
        subprocess.run([sys.executable, os.path.join(here, "close_request.py"), self.win],
                       check=True, timeout=20)

    def end(self, sig=None, timeout=10):
        if sig is not None:
            self.proc.send_signal(sig)
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return None


def random_session(rng, length):
    """Keys of a random session that ends on the main screen."""
    arrows = ["Up", "Down", "Left", "Right"]
    keys = ["Space"]
    while len(keys) < length:
        r = rng.random()
        if r < 0.35:
            keys += [rng.choice(arrows) for _ in range(rng.randint(1, 4))] + ["Space"]
        elif r < 0.45:
            keys += ["c"] + [rng.choice(arrows) for _ in range(rng.randint(1, 5))] + ["Enter"]
        elif r < 0.52:
            keys += ["r", rng.choice(["Up", "Down"])] + ["Right"] * rng.randint(1, 6) + ["Enter"]
        elif r < 0.56:
            keys += [rng.choice(["F1", "F2"]), rng.choice(arrows), "Enter"]
        elif r < 0.60:
            keys += ["a"] + [rng.choice(arrows) for _ in range(rng.randint(1, 3))] + ["Enter"]
        elif r < 0.63:
            keys += ["w", rng.choice(["Left", "Right"]), "Down", rng.choice(["Left", "Right"]),
                     "Enter"]
        elif r < 0.66:
            keys += ["k", rng.choice(["Left", "Right"]), "Enter"]
        elif r < 0.70:
            keys += [rng.choice(["Tab", "b"])]
        else:
            sheet = ["p"]
            for _ in range(rng.randint(3, 10)):
                sheet.append(rng.choice(arrows * 3 + ["Space", "t", "o", "x", "m", "m", "1", "2",
                                                      "c", "Equals", "u"]))
            keys += sheet + ["Esc"]
    return keys


def replay_script(parts):
    """qzx-replay lines for groups of window keys with pauses between."""
    lines = [f"wait {int(TITLE_S * 1000) + 500}"]
    for keys in parts:
        lines += [f"tap {k}" for k in keys] + ["wait 1500"]
    return "\n".join(lines) + "\n"


class Check:
    def __init__(self, tool, top):
        self.tool, self.top, self.failures, self.n = tool, top, [], 0

    def fail(self, msg):
        print("FAIL:", msg)
        self.failures.append(msg)

    def dump(self, *args):
        self.n += 1
        out = os.path.join(self.top, f"state{self.n}.bin")
        r = subprocess.run([self.tool, *args, out], capture_output=True, text=True, timeout=120)
        if r.returncode != 0:
            self.fail(r.stderr.strip())
            return None
        return open(out, "rb").read()

    def replay(self, parts):
        script = os.path.join(self.top, f"script{self.n}.txt")
        with open(script, "w") as f:
            f.write(replay_script(parts))
        return self.dump("replay", script)

    def same(self, copy_path, parts, what):
        got, want = self.dump("dump", copy_path), self.replay(parts)
        if got is None or want is None:
            return
        if got == want:
            print(f"ok: {what}: the copy equals the headless run ({len(got)} bytes)")
            return
        diff = [i for i in range(min(len(got), len(want))) if got[i] != want[i]]
        first = diff[0] if diff else min(len(got), len(want))
        part = "pages" if first < 262144 else "palette" if first < 262912 else "settings"
        self.fail(f"{what}: {len(diff)} bytes differ, the first at {first} ({part})")


def copies(state):
    return sorted(glob.glob(os.path.join(state, "qzx", "*.qzxr")))


def case_kill(qzx, check, top, seed):
    rng = random.Random(seed)
    first, more = random_session(rng, 30), random_session(rng, 8)
    in_sheet = seed % 2 == 1
    if in_sheet:
        first += ["p", "Right", "Space", "m", "Down", "Down", "t", "2"]
    print(f"seed {seed}: keys {' '.join(first)} | then {' '.join(more)}")
    state = os.path.join(top, "state")
    work = os.path.join(top, "work")
    os.makedirs(work)
    a = Window(qzx, work, state).find()
    time.sleep(TITLE_S)
    a.keys(first)
    time.sleep(rng.uniform(2.0, 3.5))
    a.proc.kill()
    a.end()
    found = copies(state)
    if len(found) != 1:
        return check.fail(f"after kill -9: {len(found)} copies")
    if not in_sheet:
        check.same(found[0], [first], "killed run")
    b = Window(qzx, work, state).find()
    time.sleep(1.0)
    b.keys(["Enter"])  # Recover
    time.sleep(1.5)
    # Before any key the recovered work is this run's copy already.
    found = copies(state)
    if len(found) != 1:
        return check.fail(f"after recovering: {len(found)} copies")
    if not in_sheet:  # (in_sheet: the copy is the sheet editor's until a key)
        check.same(found[0], [first], "recovered, before a key")
    b.keys((["Esc"] if in_sheet else []) + more)
    time.sleep(2.5)
    b.proc.kill()
    b.end()
    found = copies(state)
    if len(found) != 1:
        return check.fail(f"after recovering and kill -9: {len(found)} copies")
    check.same(found[0], [first + ["Esc"], more] if in_sheet else [first, more], "recovered run")


def case_signals(qzx, check, top):
    for sig, status in ((signal.SIGTERM, 143), (signal.SIGHUP, 129)):
        state = os.path.join(top, f"state-{sig.name}")
        work = os.path.join(top, f"work-{sig.name}")
        os.makedirs(work)
        keys = ["Right", "Space", "c", "Right", "Enter", "Down", "Space", "p", "Space", "Esc"]
        w = Window(qzx, work, state).find()
        time.sleep(TITLE_S)
        w.keys(keys)
        time.sleep(0.3)
        got = w.end(sig)
        if got != status:
            check.fail(f"{sig.name}: status {got}, not {status}")
        found = copies(state)
        if len(found) != 1:
            check.fail(f"{sig.name}: {len(found)} copies")
            continue
        check.same(found[0], [keys], sig.name)


def case_clean(qzx, check, top):
    state, work = os.path.join(top, "state"), os.path.join(top, "work")
    os.makedirs(work)
    w = Window(qzx, work, state).find()
    time.sleep(TITLE_S)
    w.keys(["Space", "Right", "Space"])
    # Written once after the change, then never while nothing changes: not
    # on the idle main screen, nor in the blinking sheet editor.
    for keys in ([], ["p"]):
        w.keys(keys)
        time.sleep(2.5)
        found = copies(state)
        if len(found) != 1:
            return check.fail("no copy while work was unsaved")
        written = os.stat(found[0]).st_mtime_ns
        time.sleep(3.0)
        if os.stat(found[0]).st_mtime_ns != written:
            check.fail(f"the copy was written again while nothing changed (after {keys})")
        else:
            print(f"ok: idle after {keys or 'the plots'}, the copy was not written again")
    w.keys(["Esc"])
    w.close_request()
    time.sleep(0.5)
    w.keys(["q"])  # the window's question: quit
    got = w.end()
    if got != 0:
        check.fail(f"the quit ended with status {got}")
    left = os.listdir(os.path.join(state, "qzx"))
    if left:
        check.fail(f"a clean quit left {left}")
    else:
        print("ok: a clean quit leaves the state directory empty")


def case_two(qzx, check, top):
    state = os.path.join(top, "state")
    keys = {"a": ["c", "Right", "Enter", "Space"], "b": ["Down", "Down", "Space", "p", "Space", "Esc"]}
    wins = {}
    for name in keys:
        work = os.path.join(top, "work-" + name)
        os.makedirs(work)
        wins[name] = Window(qzx, work, state).find([w.win for w in wins.values()])
    time.sleep(TITLE_S)
    for name, w in wins.items():
        w.keys(keys[name])
    time.sleep(2.5)
    for w in wins.values():
        w.proc.kill()
        w.end()
    found = copies(state)
    if len(found) != 2:
        return check.fail(f"two windows left {len(found)} copies")
    got = sorted(check.dump("dump", p) or b"" for p in found)
    want = sorted(check.replay([k]) or b"" for k in keys.values())
    if got != want:
        check.fail("the two copies are not the two runs' states")
    else:
        print("ok: two windows, two copies, each its own")


def case_decline(qzx, check, top):
    state, work = os.path.join(top, "state"), os.path.join(top, "work")
    os.makedirs(work)
    w = Window(qzx, work, state).find()
    time.sleep(TITLE_S)
    w.keys(["Space"])
    time.sleep(2.5)
    w.proc.kill()
    w.end()
    if len(copies(state)) != 1:
        return check.fail("no copy to decline")
    w = Window(qzx, work, state).find()
    time.sleep(1.0)
    steps = [(["Right", "Enter"], "Discard asks again"),
             (["Enter"], "Keep it goes back to the first question"),
             (["d"], "D asks again"),
             (["Esc"], "Esc goes back to the first question")]
    for keys, what in steps:
        w.keys(keys)
        time.sleep(0.4)
        if len(copies(state)) != 1 or w.proc.poll() is not None:
            return check.fail(f"{what}: the copy went or the editor ended")
        print(f"ok: {what}, the copy stays")
    w.keys(["d", "Right", "Enter"])  # Delete
    time.sleep(0.5)
    if copies(state):
        check.fail("Delete left the copy")
    time.sleep(TITLE_S)
    w.close_request()  # nothing unsaved: ends at once
    got = w.end()
    if got != 0:
        check.fail(f"the editor after declining ended with status {got}")
    if os.listdir(os.path.join(state, "qzx")):
        check.fail(f"files left: {os.listdir(os.path.join(state, 'qzx'))}")
    else:
        print("ok: declined twice, then deleted; the editor started fresh")


def case_damaged(qzx, check, top):
    state, work = os.path.join(top, "state"), os.path.join(top, "work")
    os.makedirs(work)
    # A good copy to damage.
    w = Window(qzx, work, state).find()
    time.sleep(TITLE_S)
    w.keys(["Space"])
    time.sleep(2.5)
    w.proc.kill()
    w.end()
    good = open(copies(state)[0], "rb").read()
    os.remove(copies(state)[0])
    d = os.path.join(state, "qzx")
    open(os.path.join(d, "short.qzxr"), "wb").write(good[:1000])
    flipped = bytearray(good)
    flipped[-20] ^= 1
    open(os.path.join(d, "flipped.qzxr"), "wb").write(bytes(flipped))
    os.mkdir(os.path.join(d, "folder.qzxr"))
    got, lines = run_logged(qzx, work, state, os.path.join(top, "stderr"), 0.3)
    refused = [line for line in lines if " refused: " in line]
    for want in ("short.qzxr refused: it is truncated", "flipped.qzxr refused: its settings are damaged",
                 "folder.qzxr refused: it is not a file"):
        if not any(want in line for line in refused):
            check.fail(f"no line saying {want!r} in {lines}")
    if len(refused) != 3 or got != 143:
        check.fail(f"status {got}, lines {lines}")
    else:
        print("ok: three refused copies, three lines, the editor ran:", *refused, sep="\n  ")
    if len(copies(state)) != 1:
        check.fail("the editor that started after the refusals kept no copy")
    # A file where the state directory would be.
    blocked = os.path.join(top, "blocked")
    open(blocked, "w").write("a file")
    got, lines = run_logged(qzx, work, blocked, os.path.join(top, "stderr"), 2.5)
    if got != 143 or len(lines) != 1 or "no recovery copies will be kept" not in lines[0]:
        check.fail(f"unusable state directory: status {got}, lines {lines}")
    else:
        print("ok: unusable state directory:", lines[0])


# (keys after the copy, the delay of the kill after the last, the keys that
# bring the recovered run back to the main screen)
JOURNAL_CASES = [
    ("main screen", ["Down", "Space", "Right", "Right", "Space", "Tab"], 0.05, []),
    ("dialog", ["Down", "Space", "c", "Right", "Right", "Down"], 0.1, ["Enter"]),
    ("sheet editor", ["p", "Right", "Space", "Down", "Down", "x", "Space"], 0.5, ["Esc"]),
    ("font animation", ["p", "m", "Right", "Right", "Right", "Right", "m", "v", "Right", "Right"],
     2.0, ["Esc", "Esc"]),
]


def case_journal(qzx, check, top, n):
    where, after, delay, back = JOURNAL_CASES[n]
    state, work = os.path.join(top, "state"), os.path.join(top, "work")
    os.makedirs(work)
    # On the main screen the keys are the run's first changes: no copy was
    # written before them; elsewhere one was.
    first = [] if n == 0 else ["Space", "Right", "Space", "c", "Left", "Enter"]
    a = Window(qzx, work, state).find()
    time.sleep(TITLE_S)
    if first:
        a.keys(first)
        time.sleep(2.5)  # the copy is written
    a.keys(after)
    time.sleep(delay)
    a.proc.kill()
    a.end()
    journals = glob.glob(os.path.join(state, "qzx", "*.journal"))
    if len(copies(state)) != 1 or len(journals) != 1:
        return check.fail(f"{where}: {len(copies(state))} copies, journals {journals}")
    b = Window(qzx, work, state).find()
    time.sleep(1.0)
    b.keys(["Enter"])  # Recover: the copy, then its journal
    time.sleep(1.0)
    b.keys(back)
    time.sleep(0.5)
    got = b.end(signal.SIGTERM)
    found = copies(state)
    if got != 143 or len(found) != 1:
        return check.fail(f"{where}: the recovered run ended with {got}, {len(found)} copies")
    check.same(found[0], [first, after + back], f"{where}, kill -9 {delay} s after the last key")

    if n != 0:
        return
    # The same journal cut inside its last line: the keys before it come back.
    os.remove(found[0])
    for name in glob.glob(os.path.join(state, "qzx", "*")):
        os.remove(name)
    c = Window(qzx, work, state).find()
    time.sleep(TITLE_S)
    c.keys(after)
    time.sleep(0.05)
    c.proc.kill()
    c.end()
    journal = glob.glob(os.path.join(state, "qzx", "*.journal"))[0]
    text = open(journal, "rb").read()
    open(journal, "wb").write(text[:-12])  # the last release, cut
    err_path = os.path.join(top, "stderr-cut")
    with open(err_path, "w") as err:
        d = Window(qzx, work, state, stderr=err).find()
        time.sleep(1.0)
        d.keys(["Space"])  # the notice saying what was left out
        time.sleep(0.5)
        d.keys(["Enter"])
        time.sleep(1.0)
        got = d.end(signal.SIGTERM)
    lines = [line for line in open(err_path).read().splitlines() if "journal" in line]
    if len(lines) != 1 or "its last line was cut off" not in lines[0]:
        check.fail(f"a cut journal: lines {lines}")
    else:
        print("ok:", lines[0])
    # The cut line was Tab's release: Tab itself acted.
    check.same(copies(state)[0], [after], "a cut journal")


def shade_pixels(win, path):
    """How many of the window's 320x200 pixels are the notice panel's shade."""
    rgb = capture_320x200(win, path)
    return sum(1 for i in range(0, len(rgb), 3)
               if abs(rgb[i] - 0x20) < 12 and abs(rgb[i + 1] - 0x20) < 12 and abs(rgb[i + 2] - 0x40) < 12)


def case_stuck(qzx, check, top):
    state, work = os.path.join(top, "state"), os.path.join(top, "work")
    os.makedirs(work)
    os.makedirs(os.path.join(state, "qzx"))
    os.mkfifo(os.path.join(state, "qzx", "4242-abc.qzxr"))
    got, lines = run_logged(qzx, work, state, os.path.join(top, "stderr"), 0.3)
    if got != 143 or not any("4242-abc.qzxr refused: it is not a file" in line for line in lines):
        check.fail(f"a FIFO among the copies: status {got}, lines {lines}")
    else:
        print("ok: a FIFO among the copies is refused at once:", lines[0])

    def small_files():  # writes past 64 KB fail (EFBIG), as on a full disk
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (65536, resource.RLIM_INFINITY))

    err_path = os.path.join(top, "stderr-full")
    with open(err_path, "w") as err:
        w = Window(qzx, work, os.path.join(top, "state-full"), stderr=err,
                   preexec_fn=small_files).find()
        time.sleep(TITLE_S)
        w.keys(["Space"])
        time.sleep(2.5)
        shown = shade_pixels(w.win, os.path.join(top, "shown.png"))
        w.keys(["Esc"])  # the notice goes
        time.sleep(0.5)
        gone = shade_pixels(w.win, os.path.join(top, "gone.png"))
        w.keys(["Right", "Space"])
        time.sleep(2.5)
        again = shade_pixels(w.win, os.path.join(top, "again.png"))
        got = w.end(signal.SIGTERM)
    lines = [line for line in open(err_path).read().splitlines() if "no recovery copy" in line]
    if len(lines) != 1 or "File too large" not in lines[0]:
        check.fail(f"a copy that cannot be written: lines {lines}")
    elif not (shown > 3000 and gone < shown // 4 and again < shown // 4):
        check.fail(f"the window's notice: {shown} shaded pixels shown, {gone} once closed, "
                   f"{again} after the next failure")
    else:
        print(f"ok: said once: {lines[0]} (and in the window: {shown} shaded pixels)")
    if got != 143:
        check.fail(f"the run without copies ended with status {got}")


def run_logged(qzx, work, state, err_path, settle):
    """A start with its notice closed by a key, a plot, SIGTERM after `settle`
    seconds: the exit status and the lines on stderr."""
    with open(err_path, "w") as err:
        w = Window(qzx, work, state, stderr=err).find()
        time.sleep(1.0)
        w.keys(["Space"])  # the notice goes
        time.sleep(TITLE_S)
        w.keys(["Space"])
        time.sleep(settle)
        got = w.end(signal.SIGTERM)
    return got, [line for line in open(err_path).read().splitlines() if line.startswith("qzx:")]


def main():
    qzx, tool = (os.path.abspath(p) for p in sys.argv[1:3])
    case = sys.argv[3]
    with tempfile.TemporaryDirectory() as top:
        check = Check(tool, top)
        if case == "kill":
            case_kill(qzx, check, top, int(sys.argv[4]))
        elif case == "journal":
            case_journal(qzx, check, top, int(sys.argv[4]))
        else:
            {"signals": case_signals, "clean": case_clean, "two": case_two,
             "decline": case_decline, "damaged": case_damaged,
             "stuck": case_stuck}[case](qzx, check, top)
        if check.failures:
            sys.exit(f"{len(check.failures)} failures")
    print("all passed")


main()

#!/usr/bin/env python3
"""Sessions on record: seeded random sessions in the window (drawing, colour
dialogs, the sheet editor, saving, loading, deleting a file; instant taps and
held keys) recorded with `qzx --record`, then replayed by qzx-replay in a
fresh copy of the starting directory at the same place. The window's last
picture (captured from the window) equals the replay's, every picture the
window presented (its frame log: a hash and the virtual time) is the
replay's picture at that virtual time, every file the session left equals
the replay's byte for byte, and the exit status is the same. The replay's time-lapse, read back by Pillow and ImageMagick, has one
frame per numbered shot of the same run, its delays, a loop, the first
frame's colours as its palette, the session's last picture as its last frame
and never the title picture or the window's help.
(DISPLAY must be set.)

usage: record.py QZX QZX_REPLAY
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "e2e"))
from window_work import capture_320x200, find_window, xdotool  # noqa: E402

from PIL import Image  # noqa: E402

# The starting directory's files, made by a headless run: a .qzx to load and
# a .pcx to delete.
START_SCRIPT = """wait 3000
tap Space
tap Right
tap C
wait 200
tap Right
tap Enter
wait 200
tap Space
tap P
wait 300
tap Space
tap S
wait 300
type start
tap Enter
wait 300
tap Enter
wait 800
tap S
wait 300
tap Backspace
tap Backspace
tap Backspace
tap Backspace
tap Backspace
type old
tap Enter
wait 300
tap Right
tap Enter
wait 800
tap Esc
wait 300
press Alt
press X
wait 200
release X
release Alt
wait 500
"""
TITLE_SCRIPT = "wait 1000\nshot {}\nwait 10\n"


def keys(*names):
    """Instant taps: press and release sent together."""
    if names:
        xdotool("key", "--delay", "0", *names)


def hold(name, seconds):
    xdotool("keydown", name)
    time.sleep(seconds)
    xdotool("keyup", name)


def pause(rng, lo=0.15, hi=0.45):
    time.sleep(rng.uniform(lo, hi))


ARROWS = ["Left", "Right", "Up", "Down"]


def act_draw(rng):
    for _ in range(rng.randint(2, 5)):
        if rng.random() < 0.3:
            hold(rng.choice(ARROWS), rng.uniform(0.2, 0.7))
        else:
            keys(*[rng.choice(ARROWS) for _ in range(rng.randint(1, 4))])
        pause(rng, 0.05, 0.2)
        if rng.random() < 0.3:  # a line: Space held while moving
            xdotool("keydown", "space")
            time.sleep(0.1)
            keys(*[rng.choice(ARROWS)] * rng.randint(2, 4))
            time.sleep(0.15)
            xdotool("keyup", "space")
        else:
            keys("space")
        pause(rng, 0.05, 0.2)


def act_colour(rng):
    dialog = rng.choice(["c", "a", "F3", "r"])
    keys(dialog)
    pause(rng)
    if dialog == "r":
        for _ in range(rng.randint(1, 3)):
            keys(rng.choice(["Up", "Down"]))
            hold(rng.choice(["Left", "Right"]), rng.uniform(0.1, 0.5))
    else:
        keys(*[rng.choice(ARROWS) for _ in range(rng.randint(1, 6))])
    pause(rng)
    keys(rng.choice(["Return", "Return", "Escape"]))
    pause(rng)


def act_sheet(rng):
    keys("p")
    pause(rng, 0.3, 0.5)
    for _ in range(rng.randint(2, 5)):
        if rng.random() < 0.4:
            hold(rng.choice(ARROWS), rng.uniform(0.2, 0.6))
        else:
            keys(*[rng.choice(ARROWS) for _ in range(rng.randint(1, 5))])
        pause(rng, 0.05, 0.2)
        keys(rng.choice(["space", "t", "o", "x", "Return"]))
        pause(rng, 0.05, 0.2)
    what = rng.choice(["save", "load", "delete", "none"])
    if what == "save":
        keys("s")
        pause(rng)
        xdotool("type", "--delay", "40", rng.choice(["a", "pic", "sheet2"]))
        pause(rng)
        keys("Return")
        pause(rng)
        if rng.random() < 0.5:
            keys("Right")
            pause(rng)
        keys("Return")
        time.sleep(0.6)
    elif what in ("load", "delete"):
        keys("l")
        pause(rng)
        keys("Return")  # .qzx files
        pause(rng, 0.3, 0.5)
        keys(*["Down"] * rng.randint(0, 3))
        pause(rng)
        if what == "load":
            keys("Return")
            time.sleep(0.6)
            keys("Escape")  # a directory entered instead: leave the dialog
        else:
            keys("Delete")
            pause(rng)
            keys("Right", "Return")
            pause(rng)
            keys("Escape")
        pause(rng)
    keys("Escape")
    pause(rng, 0.3, 0.5)


def act_help(rng):
    keys("F12")
    pause(rng, 0.3, 0.5)
    keys("Right")
    pause(rng, 0.3, 0.5)
    keys("space")  # closes the help; the editor never sees it
    pause(rng)


ACTIONS = [act_draw, act_draw, act_colour, act_sheet, act_sheet]


def all_files(top):
    out = {}
    for root, _, files in os.walk(top):
        for f in files:
            path = os.path.join(root, f)
            out[os.path.relpath(path, top)] = open(path, "rb").read()
    return out


def window_session(qzx, seed, work, record, out):
    """Runs a random session in the window; returns (status, last picture, help picture)."""
    rng = random.Random(seed)
    env = dict(os.environ, QZX_FRAME_LOG=os.path.join(out, f"frames-{seed}.log"))
    proc = subprocess.Popen([qzx, "--record", record], cwd=work, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    help_picture = None
    try:
        win = find_window(proc)
        subprocess.run(["xdotool", "windowfocus", "--sync", win], timeout=20)
        time.sleep(rng.choice([0.5, 3.6]))  # a key at the title, or past it
        keys("space")
        pause(rng)
        for _ in range(8):
            rng.choice(ACTIONS)(rng)
        time.sleep(0.3)
        shutil.copy(record, record + ".so-far")  # what a crash now would leave
        keys("F12")  # the help, captured to show that no frame holds it
        time.sleep(0.5)
        help_picture = capture_320x200(win, os.path.join(out, f"help-{seed}.png"))
        keys("Escape")
        time.sleep(0.8)
        last = capture_320x200(win, os.path.join(out, f"window-{seed}.png"))
        if seed % 2:
            proc.send_signal(signal.SIGTERM)
        else:  # Alt+X; after unsaved work, "yes" to the editor's question
            xdotool("keydown", "alt")
            keys("x")
            xdotool("keyup", "alt")
            time.sleep(0.8)
            if proc.poll() is None:
                keys("Right")
                time.sleep(0.8)
                last = capture_320x200(win, os.path.join(out, f"window-{seed}.png"))
                keys("Return")
        return proc.wait(timeout=10), last, help_picture
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def fnv(picture):
    """The window's frame hash: FNV-1a over the 0xRRGGBB pixels."""
    h = 1469598103934665603
    data = picture.tobytes()
    for i in range(0, len(data), 3):
        h = ((h ^ (data[i] << 16 | data[i + 1] << 8 | data[i + 2])) * 1099511628211) & (2**64 - 1)
    return h


def with_shots(record, frame_log, shots_dir, most=40):
    """The recording with a shot at the virtual time of some of the frames the
    window presented (evenly chosen, the last always): the script, and the
    frames as (shot file, hash, virtual ms)."""
    frames = [line.split() for line in open(frame_log) if line.strip()]
    pick = sorted(set(range(0, len(frames), max(1, len(frames) // most))) | {len(frames) - 1})
    wanted = [(os.path.join(shots_dir, f"frame{k:04d}.png"), int(frames[k][1], 16),
               int(frames[k][2]) / 1e6) for k in pick]
    os.makedirs(shots_dir, exist_ok=True)
    lines, timed = [], []
    for line in open(record):
        words = line.split()
        if words and words[0] == "at":
            timed.append((float(words[1]), 0, line.rstrip("\n")))
        else:
            lines.append(line.rstrip("\n"))
    timed += [(ms, 1, f"at {ms:.6f} shot {f}") for f, _, ms in wanted]
    timed.sort(key=lambda t: (t[0], t[1]))
    # An end or exit line stays last.
    ends = [t for t in timed if t[2].split()[2] in ("end", "exit")]
    timed = [t for t in timed if t not in ends] + ends
    return "\n".join(lines + [t[2] for t in timed]) + "\n", wanted


def check_timelapse(gif, shots, title, help_picture, fail):
    """The time-lapse against the numbered shots of the same run."""
    img = Image.open(gif)
    n = img.n_frames
    if n != len(shots) or n < 3:
        fail(f"Pillow: {n} frames in the time-lapse, {len(shots)} shots")
        return
    if img.info.get("loop") != 0:
        fail(f"Pillow: the time-lapse loops {img.info.get('loop')!r}, not forever")
    first_colours = {c for _, c in shots[0].getcolors(256)}
    palette = img.getpalette()
    global_colours = {tuple(palette[i:i + 3]) for i in range(0, len(first_colours) * 3, 3)}
    if global_colours != first_colours:
        fail("Pillow: the global palette is not the first frame's colours")
    delays = []
    for i in range(n):
        img.seek(i)
        delays.append(img.info["duration"])
        frame = img.convert("RGB").resize((320, 200), Image.NEAREST).tobytes()
        if frame != shots[i].tobytes():
            fail(f"Pillow: frame {i + 1} of the time-lapse differs from shot {i + 1}")
        if frame in (title, help_picture):
            fail(f"Pillow: frame {i + 1} shows the title or the help")
    if delays[-1] != 2000 or not all(250 <= d <= 1000 for d in delays[:-1]):
        fail(f"Pillow: delays {delays}")
    if shutil.which("identify"):
        got = subprocess.run(["identify", "-format", "%T %W %H\n", gif], check=True,
                             capture_output=True, text=True).stdout.split("\n")
        im_delays = [int(line.split()[0]) * 10 for line in got if line]
        if im_delays != delays or any(line.split()[1:] != ["640", "400"] for line in got if line):
            fail(f"ImageMagick: frames {got[:3]}..., delays {im_delays[:5]}...")
        with tempfile.TemporaryDirectory() as d:
            subprocess.run(["convert", gif, "-coalesce", "-scale", "50%",
                            os.path.join(d, "f%04d.png")], check=True)
            frames = sorted(os.listdir(d))
            last = Image.open(os.path.join(d, frames[-1])).convert("RGB").tobytes()
            if len(frames) != n or last != shots[-1].tobytes():
                fail(f"ImageMagick: {len(frames)} frames, the last one differs from the last shot")


def main():
    qzx, replay = (os.path.abspath(p) for p in sys.argv[1:3])
    failures = []
    with tempfile.TemporaryDirectory() as top:
        start, work, out = (os.path.join(top, n) for n in ("start", "work", "out"))
        for d in (start, out):
            os.mkdir(d)
        with open(os.path.join(out, "start.txt"), "w") as f:
            f.write(START_SCRIPT)
        subprocess.run([replay, os.path.join(out, "start.txt")], cwd=start, check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(out, "title.txt"), "w") as f:
            f.write(TITLE_SCRIPT.format(os.path.join(out, "title.png")))
        subprocess.run([replay, os.path.join(out, "title.txt")], cwd=out,
                       stdout=subprocess.DEVNULL)
        title = Image.open(os.path.join(out, "title.png")).convert("RGB").tobytes()

        for seed in (1, 2):
            def fail(what, seed=seed):
                failures.append(f"seed {seed}: {what}")
            record = os.path.join(out, f"session-{seed}.txt")
            shutil.copytree(start, work)
            status, last, help_picture = window_session(qzx, seed, work, record, out)
            window_files = all_files(work)
            shutil.rmtree(work)
            shutil.copytree(start, work)  # fresh, at the same place
            gif, shots_dir = os.path.join(out, f"lapse-{seed}.gif"), os.path.join(out, f"s{seed}")
            script, presented = with_shots(record, os.path.join(out, f"frames-{seed}.log"),
                                           os.path.join(out, f"presented-{seed}"))
            with open(record + ".shots", "w") as f:
                f.write(script)
            replayed = subprocess.run([replay, "--timelapse", gif, "--shots-every", "250",
                                       shots_dir, record + ".shots"], cwd=work,
                                      capture_output=True, text=True, timeout=120)
            keys_taken = sum(1 for line in open(record) if " press " in line)
            copies = sum(1 for line in open(record) if line.split()[2:3] == ["copy"])
            print(f"seed {seed}: window status {status}, replay status {replayed.returncode}, "
                  f"{keys_taken} presses and {copies} recovery copies recorded")
            if replayed.stderr:
                fail(f"the replay said: {replayed.stderr.strip()}")
            if replayed.returncode != status:
                fail(f"the replay ended with {replayed.returncode}, the window with {status}")
            replay_files = all_files(work)
            shutil.rmtree(work)
            # Written as it went: the recording up to the copy replays to its end
            # and says that it was cut there.
            so_far = open(record + ".so-far").read()
            presses = so_far.count(" press ")
            shutil.copytree(start, work)
            partial = subprocess.run([replay, record + ".so-far"], cwd=work, capture_output=True,
                                     text=True, timeout=120)
            cut_note = (f"qzx-replay: {record}.so-far: the recording has no end or exit line: "
                        f"it was cut after line {len(so_far.splitlines())} (at ")
            if (presses < 20 or partial.returncode != 124 or not partial.stderr.startswith(cut_note)
                    or partial.stderr.count("\n") != 1):
                fail(f"the recording in the middle of the session: {presses} presses, the "
                     f"replay ends with {partial.returncode}: {partial.stderr.strip()}")
            shutil.rmtree(work)
            if replay_files.keys() != window_files.keys():
                fail(f"files: window {sorted(window_files)}, replay {sorted(replay_files)}")
            for name in window_files.keys() & replay_files.keys():
                if window_files[name] != replay_files[name]:
                    fail(f"{name} differs between the window and the replay")
            print(f"seed {seed}: files {sorted(window_files)}")
            shots = [Image.open(os.path.join(shots_dir, f)).convert("RGB")
                     for f in sorted(os.listdir(shots_dir))]
            if not shots or shots[-1].tobytes() != last:
                fail("the window's last picture differs from the replay's")
            differ = [ms for f, h, ms in presented
                      if not os.path.exists(f) or fnv(Image.open(f).convert("RGB")) != h]
            print(f"seed {seed}: {len(presented)} presented pictures compared, "
                  f"{len(differ)} differ")
            if differ:
                fail(f"the window presented other pictures than the replay shows at "
                     f"{[f'{ms:.3f}' for ms in differ[:5]]} ms")
            check_timelapse(gif, shots, title, help_picture, fail)
            print(f"seed {seed}: {len(shots)} frames, time-lapse {os.path.getsize(gif)} bytes")
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""A resident XTest probe: starts one program under the X display in DISPLAY,
sends it keys through the XTest extension and polls its window's pixels, as
a person at the screen meets it. One process for all keys, so no tool start
is added to the figures. Prints one JSON object of figures.

  probe.py [options] -- COMMAND ARGS...

  --start-key K     key sent the moment the window is mapped (QZX: skip the title)
  --setup K,K,...   keys sent after start-up, before the measurements (e.g. enter a mode)
  --keys K:B,...    the measured key and the one that undoes it (alternated);
                    the first pair that changes the picture is used
  --presses N       measured presses (default 30)
  --idle S          seconds of idle CPU measurement (default 20)
  --hold S          seconds a key is held for the typematic CPU figure (default 5);
                    the picture is polled meanwhile: how far each step is
                    behind the repeat that made it and how often it changes
                    after the key went up
  --idle-setup K,.. keys sent before the idle measurement (e.g. a blink speed)

Key names are X keysym names (Right, Return, bracketright, p).
"""

import argparse
import json
import os
import subprocess
import sys
import time

from Xlib import X, XK, display, error
from Xlib.ext import xtest


def now_ms():
    return time.monotonic_ns() / 1e6


class Probe:
    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.pid_atom = self.d.intern_atom("_NET_WM_PID")

    def windows_of(self, pid):
        """Viewable top-level windows (or their children) that belong to pid."""
        found = []

        def walk(w, depth):
            try:
                prop = w.get_full_property(self.pid_atom, X.AnyPropertyType)
                attrs = w.get_attributes()
            except Exception:
                return
            if prop and prop.value and prop.value[0] == pid and attrs.map_state == X.IsViewable:
                g = w.get_geometry()
                found.append((g.width * g.height, w))
            if depth < 2:
                try:
                    for c in w.query_tree().children:
                        walk(c, depth + 1)
                except Exception:
                    pass

        for c in self.root.query_tree().children:
            walk(c, 1)
        found.sort(key=lambda t: -t[0])
        return [w for _, w in found]

    def image(self, w, box=None):
        """The pixels of window w (or of a box of it); None when it is gone
        (a program that replaces its window: see `replaced`)."""
        try:
            g = w.get_geometry()
            x, y, bw, bh = box if box else (0, 0, g.width, g.height)
            return w.get_image(x, y, bw, bh, X.ZPixmap, 0xFFFFFFFF).data
        except error.XError:
            self.replaced = True
            return None

    replaced = False

    def key(self, name, down):
        code = self.d.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            sys.exit(f"probe: no key {name}")
        xtest.fake_input(self.d, X.KeyPress if down else X.KeyRelease, code)
        self.d.sync()

    def tap(self, name, hold=0.08):
        self.key(name, True)
        time.sleep(hold)
        self.key(name, False)

    def focus(self, w):
        w.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.d.sync()


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def status_field(pid, name):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(name + ":"):
                return int(line.split()[1])
    return 0


def held_figures(presses, release_ms, changes):
    """From the times the key's presses and repeats reached the window (the
    probe hears them too) and the times of the picture's changes: each
    repeat is matched with the first change after it not matched yet (a
    change with no repeat waiting, such as a blink, is left out), and is
    behind by the time between them; how many repeats had no change before
    the release; and the changes after the release."""
    waiting, behind = [], []
    for t in changes:
        while presses and presses[0] <= t:
            waiting.append(presses.pop(0))
        if waiting and t < release_ms + 1000:
            behind.append(t - waiting.pop(0))
    after = [t - release_ms for t in changes if t >= release_ms]
    return {"held_behind_ms": behind, "held_repeats": len(behind) + len(waiting) + len(presses),
            "held_unmatched": len(waiting) + len(presses), "after_release": len(after),
            "after_release_last_ms": max(after) if after else 0.0}


def cpu_percent(pid, seconds, during=None):
    hz = os.sysconf("SC_CLK_TCK")
    t0, w0 = cpu_ticks(pid), time.monotonic()
    if during:
        during(seconds)
    else:
        time.sleep(seconds)
    t1, w1 = cpu_ticks(pid), time.monotonic()
    return 100.0 * (t1 - t0) / hz / (w1 - w0)


def changed_box(a, b, width, height, size=16):
    """A small box (x, y, w, h) around the first pixel that differs between two
    images: a picture is shown whole, so polling a part of what a key changes
    sees the change as soon as polling all of it would, and far faster."""
    stride = width * 4
    for y in range(height):
        ra, rb = a[y * stride:(y + 1) * stride], b[y * stride:(y + 1) * stride]
        if ra == rb:
            continue
        x = next(x for x in range(width) if ra[x * 4:x * 4 + 4] != rb[x * 4:x * 4 + 4])
        x0, y0 = max(0, x - size // 2), max(0, y - size // 2)
        return (x0, y0, min(size, width - x0), min(size, height - y0))
    return None


def settled_image(p, w):
    """The window's picture once two polls 300 ms apart agree."""
    last = p.image(w)
    while True:
        time.sleep(0.3)
        img = p.image(w)
        if img == last:
            return img
        last = img


def wait_stable(p, pid, w, since, quiet_ms=700, limit_ms=15000):
    """Polls the whole window until it stops changing for quiet_ms; returns
    the time (ms after `since`) of the first poll that showed the final picture."""
    last, last_change = None, now_ms()
    while now_ms() - since < limit_ms:
        img = p.image(w)
        if img is None:  # replaced: go on with the new one
            ws = p.windows_of(pid)
            if ws:
                w = ws[0]
            continue
        t = now_ms()
        if img != last:
            last, last_change = img, t
        elif t - last_change >= quiet_ms:
            return last_change - since
        time.sleep(0.001)
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--start-key")
    ap.add_argument("--setup", default="")
    ap.add_argument("--keys", required=True)
    ap.add_argument("--presses", type=int, default=30)
    ap.add_argument("--idle", type=float, default=20)
    ap.add_argument("--hold", type=float, default=5)
    ap.add_argument("--idle-setup", default="")
    ap.add_argument("command", nargs="+")
    a = ap.parse_args()

    p = Probe()
    out = {}
    t0 = now_ms()
    proc = subprocess.Popen(a.command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        win = None
        while now_ms() - t0 < 15000 and proc.poll() is None:
            ws = p.windows_of(proc.pid)
            if ws:
                win = ws[0]
                break
            time.sleep(0.001)
        if not win:
            sys.exit("probe: no window appeared")
        out["mapped_ms"] = now_ms() - t0
        p.focus(win)
        if a.start_key:  # short: the start-up figure would include the hold
            p.tap(a.start_key, hold=0.005)
        out["startup_ms"] = wait_stable(p, proc.pid, win, t0)
        win = p.windows_of(proc.pid)[0]  # the same one unless the program replaced it
        p.focus(win)
        for k in filter(None, a.setup.split(",")):
            p.tap(k)
            time.sleep(0.2)
        time.sleep(1.0)
        win = p.windows_of(proc.pid)[0]
        p.focus(win)

        # Where the measured key changes the picture (tried again when
        # something else changed at the same time, such as a blink).
        g = win.get_geometry()
        box = None
        for pair in [pair for pair in a.keys.split(",") for _ in range(3)]:
            a.key, a.back = pair.split(":")
            before = settled_image(p, win)
            p.tap(a.key)
            box = changed_box(before, settled_image(p, win), g.width, g.height)
            if not box:
                continue
            # The pair must change the box back and forth, not just once (a
            # first key may only close a splash picture).
            flips = 0
            for k in (a.back, a.key):
                ref = p.image(win, box)
                p.tap(k)
                settled_image(p, win)
                flips += p.image(win, box) != ref
            if flips == 2:
                break
            box = None
        if not box:
            sys.exit(f"probe: none of {a.keys} changed the window")
        out["key"] = a.key
        p.tap(a.back)
        time.sleep(0.6)

        lat = []
        for i in range(a.presses):
            name = a.key if i % 2 == 0 else a.back
            ref = p.image(win, box)
            time.sleep(0.05 + (i % 7) * 0.013)  # not in step with any timer of the program
            p.key(name, True)
            t = now_ms()
            while now_ms() - t < 1000:
                if p.image(win, box) != ref:
                    lat.append(now_ms() - t)
                    break
            p.key(name, False)
            time.sleep(0.25)
        out["latency_ms"] = lat
        out["missed"] = a.presses - len(lat)

        idle_keys = list(filter(None, a.idle_setup.split(",")))
        for k in idle_keys:
            p.tap(k, hold=0.03)
            time.sleep(0.05)
        # Their tones' audio device is closed after 3 s of silence (QZX).
        time.sleep(4.0 if idle_keys else 1.0)
        out["idle_cpu_pct"] = cpu_percent(proc.pid, a.idle)

        # The rows of the window the measured key changes, whole: a held key
        # moves what it moves along them.
        band = (0, box[1], g.width, box[3])
        held = {}

        def hold(seconds):
            changes, presses, last = [], [], p.image(win, band)
            # The probe is told of the key's presses and repeats as the
            # window is.
            win.change_attributes(event_mask=X.KeyPressMask)
            p.d.sync()
            while p.d.pending_events():
                p.d.next_event()
            hz = os.sysconf("SC_CLK_TCK")
            cpu0 = cpu_ticks(proc.pid)
            p.key(a.key, True)
            press = now_ms()
            release = None
            while True:
                t = now_ms()
                if release is None and t - press >= seconds * 1000:
                    p.key(a.key, False)
                    release = now_ms()
                    held["typematic_cpu_pct"] = \
                        100.0 * (cpu_ticks(proc.pid) - cpu0) / hz / ((release - press) / 1000)
                if release is not None and t - release >= 1000:
                    break
                img = p.image(win, band)
                t = now_ms()
                while p.d.pending_events():
                    if p.d.next_event().type == X.KeyPress:
                        presses.append(t)
                if img is not None and img != last:
                    changes.append(t)
                    last = img
            held.update(held_figures(presses, release, changes))

        hold(a.hold)
        out.update(held)
        time.sleep(0.5)
        out["peak_kib"] = status_field(proc.pid, "VmHWM")
        out["threads"] = status_field(proc.pid, "Threads")
        out["box"] = box
        out["window_replaced"] = p.replaced
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    print(json.dumps(out))


if __name__ == "__main__":
    main()

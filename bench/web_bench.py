#!/usr/bin/env python3
"""Figures of the editor in the browser, in a real headless Chromium on the
page served by a local http.server (not a test: the figures vary with the
machine):
  size served:   the bytes the page loads (the body sizes of the navigation
                 and its resources);
  first visit:   the bytes the server sends to a fresh profile until the
                 service worker has taken the page (the page's files and the
                 worker's offline copy), against the site's size;
  page load:     from the start of the navigation to the main screen on the
                 canvas, the title skipped by a key as soon as it is shown;
  key to canvas: from an arrow key's keydown to the browser frame that drew
                 the changed picture;
  idle CPU:      the CPU time of the tab's renderer process, and of the whole
                 browser, over 10 s of the editor idling on its main screen, and
                 how far the PC's clock went in that time;
  blink:         the wall-clock intervals between the frames of the sheet
                 editor's blinking stamp (how evenly timed changes show).

usage: web_bench.py WEB_DIR [RUNS]
"""

import os
import statistics
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "frontend", "web"))
from browser import Browser, Server  # noqa: E402

# Before the page's scripts: every browser frame is logged with its time and
# a hash of the canvas, and every keydown with its time.
PROBE = """
window.__frames = [];
window.__keys = [];
(function () {
  var raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = function (cb) {
    return raf(function (t) {
      cb(t);
      var c = document.getElementById('screen');
      var d = c.getContext('2d').getImageData(0, 0, 320, 200).data, h = 2166136261, varied = 0;
      for (var i = 0; i < d.length; i += 4) {
        var v = d[i] << 16 | d[i + 1] << 8 | d[i + 2];
        h = Math.imul(h ^ v, 16777619);
        varied |= v ^ (d[0] << 16 | d[1] << 8 | d[2]);
      }
      window.__frames.push([performance.now(), h >>> 0, varied !== 0]);
    });
  };
  document.addEventListener('keydown', function (e) { window.__keys.push(e.timeStamp); }, true);
})();
"""


def summary(values, unit, fmt="{:.1f}"):
    values = sorted(values)
    return (f"min {fmt.format(values[0])} / median {fmt.format(statistics.median(values))} / "
            f"max {fmt.format(values[-1])} {unit} ({len(values)} runs)")


def descendants(pid):
    """Processes below `pid`: {pid: command line}."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(ppid, []).append(int(entry))
        except (OSError, IndexError, ValueError):
            pass
    out, todo = {}, [pid]
    while todo:
        p = todo.pop()
        for c in children.get(p, []):
            try:
                with open(f"/proc/{c}/cmdline", "rb") as f:
                    out[c] = f.read().replace(b"\0", b" ").decode(errors="replace")
            except OSError:
                continue
            todo.append(c)
    return out


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except OSError:
        return 0.0


def load_once(browser, url):
    """(bytes served, ms from navigation start to the main screen, whether a
    key pressed as soon as the title showed ended the title)."""
    browser.driver.get("about:blank")
    browser.driver.get(url)
    end = time.time() + 20
    while not browser.js("return window.__frames.some(function (f) { return f[2]; })"):
        if time.time() > end:
            raise TimeoutError("the title did not show")
        time.sleep(0.002)
    browser.key("Space", True)  # skips the title
    browser.key("Space", False)
    time.sleep(1.5)
    frames = browser.js("return window.__frames")
    title_hash = next(h for _, h, varied in frames if varied)
    main_hash = frames[-1][1]  # the main screen, still (or the title, when the key was lost)
    first_main = next(t for t, h, _ in frames if h == main_hash)
    size = browser.js("""
        var n = performance.getEntriesByType('navigation')[0].encodedBodySize;
        performance.getEntriesByType('resource').forEach(function (r) { n += r.encodedBodySize; });
        return n;""")
    return size, first_main, main_hash != title_hash


def first_visit(web_dir, downloads):
    """(bytes served, requests) of a fresh profile's first visit, until the
    service worker has installed and taken the page."""
    server = Server(web_dir)
    browser = Browser(downloads)
    try:
        browser.driver.get(server.url)
        end = time.time() + 20
        while not browser.js("return !!navigator.serviceWorker.controller"):
            if time.time() > end:
                raise TimeoutError("no service worker took the page")
            time.sleep(0.05)
        time.sleep(0.5)
        return server.bytes, len(server.paths)
    finally:
        browser.close()
        server.close()


def key_latencies(browser, n=20):
    out = []
    for i in range(n):
        frames_before = browser.js("return window.__frames.length")
        keys_before = browser.js("return window.__keys.length")
        browser.tap("Right" if i % 2 == 0 else "Left")
        time.sleep(0.2)
        key_time = browser.js("return window.__keys[arguments[0]]", keys_before)
        frames = browser.js("return window.__frames.slice(arguments[0])", frames_before)
        later = [f[0] for f in frames if f[0] >= key_time]
        if later:
            out.append(later[0] - key_time)
    return out


def idle_cpu(browser, seconds=10):
    """(% of a core of the renderer, % of the whole browser, virtual seconds
    per wall second) while idle."""
    procs = descendants(browser.driver.service.process.pid)
    renderers = [p for p, cmd in procs.items() if "--type=renderer" in cmd]
    clock = "return [performance.now(), Module._qzx_virtual_ms()]"
    t0 = {p: cpu_seconds(p) for p in procs}
    w0 = time.time()
    page0, virt0 = browser.js(clock)
    time.sleep(seconds)
    page1, virt1 = browser.js(clock)
    wall = time.time() - w0
    used = {p: cpu_seconds(p) - t0[p] for p in procs}
    renderer = max((used[p] for p in renderers), default=0.0)
    return 100 * renderer / wall, 100 * sum(used.values()) / wall, (virt1 - virt0) / (page1 - page0)


def blink_intervals(browser, seconds=6):
    """Wall-clock ms between the browser frames of the sheet editor's
    blinking stamp (each blink redraws it; qzx-replay shows a blink every
    550 to 560 ms of virtual time)."""
    browser.tap("Space")
    browser.tap("P")
    time.sleep(1)
    start = browser.js("return window.__frames.length")
    time.sleep(seconds)
    frames = browser.js("return window.__frames.slice(arguments[0])", start)
    browser.tap("Esc")
    times = [f[0] for f in frames]
    return [b - a for a, b in zip(times, times[1:])]


def main():
    web_dir = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    site = sum(os.path.getsize(os.path.join(web_dir, f)) for f in os.listdir(web_dir))
    server = Server(web_dir)
    with tempfile.TemporaryDirectory() as downloads:
        visits = [first_visit(web_dir, downloads) for _ in range(min(runs, 3))]
        browser = Browser(downloads)
        try:
            browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                           {"source": PROBE})
            sizes, loads, tab, whole, kept = [], [], [], [], 0
            for _ in range(runs):
                size, ms, skipped = load_once(browser, server.url)
                sizes.append(size)
                if skipped:
                    loads.append(ms)
                    kept += 1
            keys = key_latencies(browser)
            pace = []
            for _ in range(3):
                r, w, v = idle_cpu(browser)
                tab.append(r)
                whole.append(w)
                pace.append(v)
            blinks = blink_intervals(browser)
        finally:
            browser.close()
            server.close()
    print(f"size served: {sizes[-1]:,} bytes (goal < 1 MB)")
    print("first visit, server to a fresh profile: " +
          summary([b for b, _ in visits], "bytes", "{:,.0f}") +
          f" in {max(n for _, n in visits)} requests at most (goal ≤ the site, {site:,} bytes)")
    print(f"a key pressed as soon as the title shows ends it: {kept} of {runs} loads (goal all)")
    if loads:
        print("page load to the main screen, title skipped: " + summary(loads, "ms", "{:.0f}") +
              " (goal < 500 ms)")
    print("key to changed canvas: " + summary(keys, "ms") + " (goal within one frame, 16.7 ms)")
    print("idle tab, renderer process: " + summary(tab, "% of a core", "{:.2f}") + " (goal ≤ 1%)")
    print("idle tab, whole browser: " + summary(whole, "% of a core", "{:.2f}"))
    print("virtual time per wall time, idle: " + summary(pace, "", "{:.4f}") + " (goal 1)")
    print("blink interval of the sheet editor's stamp: " + summary(blinks, "ms", "{:.0f}") +
          " (qzx-replay: 550 to 560 ms; a redraw split over two frames gives a short one)")


if __name__ == "__main__":
    main()

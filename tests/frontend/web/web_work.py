#!/usr/bin/env python3
"""The typical piece of work in the browser: the page in a real headless
Chromium, driven with real key events in real time, against the same steps
run headless by qzx-replay. The canvas's backing pixels equal the replay's
shots at the same moments (the blinking sheet editor: one of its phases), the
files downloaded from the page equal the files qzx-replay writes, and they are
still there after a reload. Keys the PC takes (F1, Tab, Backspace, Alt, the
arrows) do nothing to the page.

usage: web_work.py WEB_DIR QZX_REPLAY
"""

import base64
import os
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "e2e"))
sys.path.insert(0, here)
import scenario  # noqa: E402
from typical_work import find_file, run_replay  # noqa: E402
from browser import SHIFT, Browser, Server  # noqa: E402

PHASES = 12  # replay shots of the blinking sheet, 100 ms apart
# Names of the moments whose canvas is compared with the replay's shot.
FIRST_SHOTS = ("drawn", "sheet", "first")
SECOND_SHOTS = ("loaded", "second")


def with_shots(steps, second):
    """The scenario's steps with shots at still moments: the glyph drawn, the
    sheet after the stamps (blinking: a series of shots), the main screen
    before each Alt+X, the sheet after the load. The animation's shot is
    left out (it moves)."""
    out = []
    for step in steps:
        verb, arg = step
        if step == ("tap", "P") and not second:
            out.append(("shot", "drawn"))
        if step == ("shot", "anim"):
            continue
        if step == ("shot", "sheet"):
            for k in range(PHASES):
                out += [("shot", f"sheet{k}"), ("wait", 100)]
            continue
        if verb == "dump":
            out.append(("shot", arg))
        out.append(step)
        if second and step == ("wait", 1000) and ("shot", "loaded") not in out:
            out.append(("shot", "loaded"))
    return out


def run_page(browser, steps, shots):
    """The steps on the running page; canvas pictures go into `shots`."""
    phase_time = PHASES * 0.1
    for verb, arg in steps:
        if verb == "tap":
            browser.tap(arg)
        elif verb == "type":
            for ch in arg:
                browser.tap(ch.upper())
        elif verb == "wait":
            time.sleep(arg / 1000)
        elif verb == "alt_x":
            browser.alt_x()
        elif verb == "shot":
            if arg.startswith("sheet"):
                if arg == "sheet0":
                    # The stamp blinks: a picture taken while it is being
                    # redrawn shows for one frame; three tries 80 ms apart.
                    shots["sheet"] = []
                    for _ in range(3):
                        shots["sheet"].append(browser.canvas_rgb())
                        time.sleep(0.08)
                    time.sleep(phase_time - 0.24)
            else:
                shots[arg] = browser.canvas_rgb()
        # dumps exist only in the headless runs; the phases' waits are taken at sheet0


def page_steps(steps):
    """The page's steps: the sheet phases' own waits are taken as one."""
    out, skipping = [], False
    for step in steps:
        if step == ("shot", "sheet0"):
            skipping = True
            out.append(step)
            continue
        if skipping:
            if step[0] == "shot" and step[1].startswith("sheet") or step == ("wait", 100):
                continue
            skipping = False
        out.append(step)
    return out


def differing(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


def compare_shots(names, shots, out, fail):
    for name in names:
        if name == "sheet":
            wants = {scenario.png_rgb(os.path.join(out, f"sheet{k}.png"))[2] for k in range(PHASES)}
        else:
            wants = {scenario.png_rgb(os.path.join(out, name + ".png"))[2]}
        got = shots.get(name)
        if got is None:
            fail(f"no canvas picture at '{name}'")
            continue
        tries = got if isinstance(got, list) else [got]
        best = min(differing(g, w) for g in tries for w in wants)
        print(f"canvas at '{name}': {best} pixels differ from the replay's shot")
        if best:
            fail(f"canvas at '{name}' differs from qzx-replay's shot at {best} pixels")


def wait_running(browser):
    browser.wait_for("return window.Module && Module.qzxRunning && Module.qzxRunning()",
                     what="the editor did not start")


def asks_before_unload(browser):
    """Whether the page's beforeunload handler asks before the tab goes.
    Headless Chromium under WebDriver never shows the question itself, so the
    event is sent to the page as the browser would send it."""
    return browser.js("""var e = new Event('beforeunload', {cancelable: true});
                         window.dispatchEvent(e);
                         return e.defaultPrevented;""")


def check_unload_question(browser, want, fail):
    """With unsaved work, closing or reloading asks first, otherwise not."""
    if bool(browser.js("return Module._qzx_unsaved()")) != want:
        fail(f"the editor's unsaved work is {not want}, expected {want}")
    if asks_before_unload(browser) != want:
        fail(f"closing the tab {'does not ask' if want else 'asks'} with"
             f"{'' if want else 'out'} unsaved work")


def downloaded(browser, name, downloads):
    """Clicks the page's link for `name`; the downloaded file's path."""
    links = browser.driver.find_elements("css selector", "#files a")
    link = next((a for a in links if a.text.lower() == name.lower()), None)
    if link is None:
        return None
    link.click()
    end = time.time() + 10
    while time.time() < end:
        path = find_file(downloads, name)
        if path and not path.endswith(".crdownload") and os.path.getsize(path) > 0:
            time.sleep(0.2)
            return path
        time.sleep(0.05)
    return None


def page_state(browser):
    return browser.js("""return [window.scrollX, window.scrollY, document.activeElement.id,
                                 location.href, history.length, document.hasFocus()]""")


def check_keys_stay(browser, fail):
    """F1, Tab, Backspace, Alt, Alt+Left and the arrows on the canvas do
    nothing to the page (no scroll, no focus change, no navigation); the same
    keys on a button do (Tab moves the focus, Down scrolls), so the check can
    see a leak."""
    browser.js("""document.body.style.minHeight = '400vh';
                  history.pushState({}, '', '#stay');
                  document.getElementById('screen').focus();""")
    before = page_state(browser)
    handles = len(browser.driver.window_handles)
    for name in ("F1", "Esc", "Tab", "Backspace", "Down", "Up", "Right", "Left", "PageDown",
                 "Space", "Alt"):
        browser.tap(name)
    browser.key("Alt", True, 1)
    browser.tap("Left", 1)
    browser.key("Alt", False)
    time.sleep(0.3)
    after = page_state(browser)
    if after != before or len(browser.driver.window_handles) != handles:
        fail(f"keys on the canvas acted on the page: {before} -> {after}")
    browser.js("document.getElementById('open').focus()")
    browser.tap("Tab")
    browser.tap("Down")
    time.sleep(0.3)
    moved = page_state(browser)
    if moved[2] == "open" or moved[1] == before[1]:
        fail(f"the control failed: Tab and Down on a button did nothing ({moved})")


REPEATS = 4
# After a reload: past the title, Right pressed once and repeated REPEATS
# times by the browser; the replay taps it 1 + REPEATS times.
REPEAT_STEPS = ([("wait", 1000), ("tap", "Esc"), ("wait", 500), ("shot", "ready")] +
                [("tap", "Right")] * (1 + REPEATS) + [("wait", 300), ("shot", "repeated")])


def check_repeats(browser, out, fail):
    """The browser's repeats of a held key are make codes: each moves the
    edit cursor, as the same number of presses does."""
    browser.tap("Esc")  # past the title (or the title ends by itself)
    ready = scenario.png_rgb(os.path.join(out, "ready.png"))[2]
    end = time.time() + 5
    while browser.canvas_rgb() != ready:
        if time.time() > end:
            fail("after a reload and Esc the canvas does not show the main screen")
            return
        time.sleep(0.1)
    time.sleep(0.3)
    browser.key("Right", True)
    for _ in range(REPEATS):
        time.sleep(0.12)
        browser.key("Right", True, repeat=True)
    time.sleep(0.08)
    browser.key("Right", False)
    time.sleep(0.3)
    want = scenario.png_rgb(os.path.join(out, "repeated.png"))[2]
    bad = differing(browser.canvas_rgb(), want)
    print(f"canvas after {REPEATS} browser repeats: {bad} pixels differ from "
          f"{1 + REPEATS} presses in the replay")
    if bad:
        fail(f"a held key's browser repeats did not act as {REPEATS} more presses ({bad} pixels)")


def check_blur_releases(browser, fail):
    """Keys held when the canvas loses focus are released: Left Shift and
    Right held move the edit cursor on every pass until the focus goes."""
    browser.key("LShift", True, SHIFT)
    browser.key("Right", True, SHIFT)
    time.sleep(0.3)
    a = browser.canvas_rgb()
    time.sleep(0.3)
    b = browser.canvas_rgb()
    browser.js("document.getElementById('open').focus()")
    time.sleep(0.2)
    c = browser.canvas_rgb()
    time.sleep(0.4)
    d = browser.canvas_rgb()
    browser.key("Right", False, SHIFT)
    browser.key("LShift", False)
    browser.js("document.getElementById('screen').focus()")
    if a == b:
        fail("Left Shift and Right held on the canvas did not move the cursor")
    elif c != d:
        fail("the keys held when the canvas lost focus were not released")


def check_open(browser, work, top, fail):
    """Open and drag and drop put .qzx and .pcx files into the working
    directory (others are refused); the list shows them."""
    pcx = open(find_file(work, scenario.FILE + ".pcx"), "rb").read()
    qzx = open(find_file(work, scenario.FILE + ".qzx"), "rb").read()
    picked = os.path.join(top, "Other Picture.PCX")
    refused = os.path.join(top, "notes.txt")
    open(picked, "wb").write(pcx)
    open(refused, "w").write("not a picture\n")
    browser.driver.find_element("id", "open-input").send_keys(picked + "\n" + refused)
    browser.js("""var dt = new DataTransfer();
                  dt.items.add(new File([Uint8Array.from(atob(arguments[0]), function (c) {
                    return c.charCodeAt(0); })], 'dropped.qzx'));
                  document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: dt,
                    bubbles: true, cancelable: true}));""", base64.b64encode(qzx).decode())
    try:
        browser.wait_for("""var names = Array.prototype.map.call(
                              document.querySelectorAll('#files a'), function (a) { return a.text; });
                            return names.indexOf('Other Picture.PCX') >= 0 &&
                                   names.indexOf('dropped.qzx') >= 0;""", 5)
    except TimeoutError:
        fail("opened and dropped files are not in the page's list")
        return
    if browser.file_bytes("Other Picture.PCX") != pcx or browser.file_bytes("dropped.qzx") != qzx:
        fail("opened or dropped files differ from the files given")
    if browser.js("return Module.qzxFiles.exists('notes.txt')"):
        fail("a .txt file was put into the working directory")


def main():
    web_dir, replay = (os.path.abspath(p) for p in sys.argv[1:3])
    first = with_shots(scenario.first_run(), False)
    second = with_shots(scenario.second_run(), True)
    failures = []
    fail = failures.append
    with tempfile.TemporaryDirectory() as top:
        work, out, downloads = (os.path.join(top, n) for n in ("work", "out", "downloads"))
        for d in (work, out, downloads):
            os.mkdir(d)
        for steps in (first, second):
            if run_replay(replay, steps, work, out) != 0:
                sys.exit("the headless run did not end with status 0")
        fresh = os.path.join(top, "fresh")
        os.mkdir(fresh)
        run_replay(replay, REPEAT_STEPS, fresh, out)  # ends with the script (124)

        server = Server(web_dir)
        browser = Browser(downloads)
        try:
            browser.driver.get(server.url)
            wait_running(browser)
            shots = {}
            steps = page_steps(first)
            drawn = steps.index(("shot", "drawn"))
            run_page(browser, steps[:drawn + 1], shots)
            check_unload_question(browser, True, fail)
            saved = steps.index(("shot", "first"))
            run_page(browser, steps[drawn + 1:saved + 1], shots)
            check_unload_question(browser, False, fail)
            run_page(browser, steps[saved + 1:], shots)
            browser.wait_for("return !Module.qzxRunning()", 5, "Alt+X did not end the editor")
            if not browser.js("return !document.getElementById('ended').hidden"):
                fail("the page does not show that the editor has ended")
            browser.driver.find_element("id", "restart").click()
            wait_running(browser)
            run_page(browser, page_steps(second), shots)
            browser.wait_for("return !Module.qzxRunning()", 5, "Alt+X did not end the editor")
            compare_shots(FIRST_SHOTS + SECOND_SHOTS, shots, out, fail)

            names = [scenario.FILE + ext for ext in (".qzx", ".pcx")]
            for name in names:
                want = open(find_file(work, name), "rb").read()
                path = downloaded(browser, name, downloads)
                if path is None:
                    fail(f"{name} could not be downloaded from the page")
                elif open(path, "rb").read() != want:
                    fail(f"the downloaded {name} differs from qzx-replay's")
                else:
                    print(f"downloaded {name}: {len(want)} bytes, the same as qzx-replay's")

            browser.driver.refresh()
            wait_running(browser)
            listed = browser.js("return Module.qzxFiles.list().map(function (f) { return f.name; })")
            for name in names:
                host = next((n for n in listed if n.lower() == name.lower()), None)
                if host is None:
                    fail(f"after a reload {name} is not in the page's list ({listed})")
                elif browser.file_bytes(host) != open(find_file(work, name), "rb").read():
                    fail(f"after a reload {name} is not the file saved")
            check_repeats(browser, out, fail)
            check_blur_releases(browser, fail)
            check_open(browser, work, top, fail)
            check_keys_stay(browser, fail)
        finally:
            browser.close()
            server.close()

    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

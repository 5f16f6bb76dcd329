#!/usr/bin/env python3
"""A browser tab's recording, in a real headless Chromium: a page opened with
?record is drawn on, saved in both formats and left resting; the page's
Record control downloads the session as a qzx-replay script, which
qzx-replay runs in an empty directory to the same files, byte for byte, and
the same last picture as the canvas.

usage: web_record.py WEB_DIR QZX_REPLAY
"""

import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from browser import Browser, Server  # noqa: E402
from web_storage import fail, finish, names, running  # noqa: E402

from PIL import Image  # noqa: E402


def save_as(browser, name, pcx):
    browser.tap("S")
    time.sleep(0.3)
    for _ in range(8):
        browser.tap("Backspace")
    for ch in name:
        browser.tap(ch.upper())
    browser.tap("Enter")
    time.sleep(0.3)
    if pcx:
        browser.tap("Right")
    browser.tap("Enter")
    time.sleep(1.0)


def session(browser):
    """Drawing, the sheet editor, two saves; the tab's files afterwards."""
    browser.tap("Esc")  # past the title
    time.sleep(0.5)
    for key in ("Space", "Right", "Down", "Space", "C", "Right", "Right", "Enter", "Space"):
        browser.tap(key)
    browser.tap("P")
    time.sleep(0.4)
    for key in ("Space", "Right", "Right", "T", "Down", "X"):
        browser.tap(key)
    save_as(browser, "rec", False)
    save_as(browser, "rec", True)
    browser.tap("Esc")
    time.sleep(1.5)  # at rest on the main screen


def main():
    web_dir, replay = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    server = Server(web_dir)
    with tempfile.TemporaryDirectory() as top:
        downloads, work = os.path.join(top, "downloads"), os.path.join(top, "work")
        os.mkdir(downloads)
        os.mkdir(work)
        browser = Browser(downloads)
        try:
            browser.driver.get(server.url)
            running(browser)
            if browser.js("return document.getElementById('record').textContent") != "Record":
                fail("the page has no Record control")
            browser.driver.find_element("id", "record").click()  # loads again with ?record
            browser.wait_for("return location.search === '?record'", what="Record did not reload")
            running(browser)
            browser.js("document.getElementById('screen').focus()")
            time.sleep(0.3)
            session(browser)
            canvas = browser.canvas_rgb()
            tab = {n.upper(): browser.file_bytes(n) for n in names(browser)}
            browser.driver.find_element("id", "record").click()
            script = os.path.join(downloads, "qzx-recording.txt")
            end = time.time() + 10
            while not os.path.exists(script) and time.time() < end:
                time.sleep(0.1)
        finally:
            browser.close()
        if not os.path.exists(script):
            fail("the recording was not downloaded")
            finish()
        text = open(script).read()
        print(f"recording: {len(text.splitlines())} lines; tab's files {sorted(tab)}")
        # Still running when downloaded: the replay shows the last picture after
        # the last key, then exits 124 at the script's end.
        with open(script, "a") as f:
            f.write("wait 1000\nshot last.png\n")
        result = subprocess.run([replay, script], cwd=work, capture_output=True, text=True,
                                timeout=120)
        if result.returncode != 124:
            fail(f"qzx-replay ended with {result.returncode}: {result.stderr.strip()}")
        shot = os.path.join(work, "last.png")
        if not os.path.exists(shot) or Image.open(shot).convert("RGB").tobytes() != canvas:
            fail("the replay's last picture is not the canvas")
        got = {n.upper(): open(os.path.join(work, n), "rb").read()
               for n in os.listdir(work) if n != "last.png"}
        if sorted(got) != sorted(tab) or not {"REC.QZX", "REC.PCX"} <= set(tab):
            fail(f"the replay wrote {sorted(got)}, the tab holds {sorted(tab)}")
        for name in sorted(tab):
            if got.get(name) != tab[name]:
                fail(f"the replay's {name} differs from the tab's")
    server.close()
    finish()


if __name__ == "__main__":
    main()

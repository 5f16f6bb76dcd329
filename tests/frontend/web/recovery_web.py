#!/usr/bin/env python3
"""A tab closed with unsaved work: the page loaded again offers the work, and
recovered, the canvas equals the canvas before the tab went, pixel for pixel,
with the work still unsaved. Declined (asked twice), it is gone.

usage: recovery_web.py WEB_DIR
"""

import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from browser import Browser, Server  # noqa: E402

COUNT = """var done = arguments[arguments.length - 1];
var req = indexedDB.open('qzx-recovery', 1);
req.onsuccess = function () {
  var c = req.result.transaction('copies').objectStore('copies').count();
  c.onsuccess = function () { done(c.result); };
};"""


def load(browser, url):
    browser.driver.get(url)
    browser.wait_for("return !!document.getElementById('recover') || "
                     "(window.Module && Module.qzxRunning && Module.qzxRunning())",
                     what="the page did not start")


def question(browser):
    return browser.js("var q = document.getElementById('recover');"
                      "return q ? q.textContent : '';")


def close_tab_and_open_another(browser):
    """The tab goes as a discarded or crashed one does: no unload question."""
    old = browser.driver.current_window_handle
    browser.driver.switch_to.new_window("tab")
    browser.driver.execute_cdp_cmd("Target.closeTarget", {"targetId": old})
    for _ in range(100):
        if old not in browser.driver.window_handles:
            return
        time.sleep(0.05)
    raise RuntimeError("the tab did not close")


def main():
    web_dir = os.path.abspath(sys.argv[1])
    failures = []

    def fail(msg):
        print("FAIL:", msg)
        failures.append(msg)

    server = Server(web_dir)
    browser = Browser(os.path.join(web_dir, ".."))
    try:
        load(browser, server.url)
        time.sleep(4.5)  # past the title
        for k in ["Space", "c", "Right", "Right", "Down", "Enter", "Right", "Space", "Down",
                  "Space", "r", "Right", "Right", "Right", "Enter", "p", "Space", "Esc"]:
            browser.tap(k)
        time.sleep(2.5)
        before = browser.canvas_rgb()
        if browser.driver.execute_async_script(COUNT) != 1:
            fail("no copy stored while the work was unsaved")
        close_tab_and_open_another(browser)
        load(browser, server.url)
        asked = question(browser)
        print("asked:", asked)
        if not asked.startswith("Recover the unsaved work of "):
            fail(f"the page did not offer the work: {asked!r}")
        browser.tap("Enter")
        browser.wait_for("return Module.qzxRunning()", what="the editor did not start")
        time.sleep(1.5)
        after = browser.canvas_rgb()
        differ = sum(1 for i in range(0, len(before), 3) if before[i:i + 3] != after[i:i + 3])
        if differ:
            fail(f"the recovered canvas differs at {differ} pixels")
        else:
            print("ok: the recovered canvas equals the canvas before, pixel for pixel")
        if not browser.js("return Module._qzx_unsaved()"):
            fail("the recovered work is not unsaved")
        if browser.driver.execute_async_script(COUNT) != 1:
            fail("after recovering, not exactly one copy (this tab's)")
        # Gone again; this time declined: Discard, Keep it (back), Discard, Delete.
        close_tab_and_open_another(browser)
        load(browser, server.url)
        for keys, want in ((["Right", "Enter"], "Delete the unsaved work of "),
                           (["Enter"], "Recover the unsaved work of "),
                           (["Right", "Enter"], "Delete the unsaved work of ")):
            for k in keys:
                browser.tap(k)
            if not question(browser).startswith(want):
                fail(f"after {keys}: {question(browser)!r}, not {want!r}")
        browser.tap("Right")
        browser.tap("Enter")
        browser.wait_for("return Module.qzxRunning()", what="the editor did not start")
        time.sleep(0.5)
        if browser.driver.execute_async_script(COUNT) != 0:
            fail("Delete left a copy")
        else:
            print("ok: declined, asked once more, deleted")
    finally:
        browser.close()
        server.close()
    if failures:
        sys.exit(f"{len(failures)} failures")
    print("all passed")


main()

#!/usr/bin/env python3
"""The page around the canvas, in a real headless Chromium with real key
events: a key pressed as soon as the page draws (the title shows) ends the
title, every time; F12
shows the keys of every mode over the canvas, its keys never reach the
editor; the canvas has a role and a label; a touch without a keyboard is
told that the editor needs one.

usage: web_page.py WEB_DIR
"""

import os
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from browser import Browser, Server  # noqa: E402
from web_storage import fail, finish, running, start  # noqa: E402

# Every frame the page draws: whether the canvas shows more than one colour.
FRAMES = """
window.__varied = [];
(function () {
  var raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = function (cb) {
    return raf(function (t) {
      cb(t);
      var d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
      var varied = false;
      for (var i = 4; i < d.length && !varied; i += 4) varied = d[i] !== d[0] || d[i + 1] !== d[1];
      window.__varied.push(varied);
    });
  };
})();
"""
LOADS = 5


def check_title_key(browser, url):
    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FRAMES})
    browser.driver.get(url)
    time.sleep(1.0)
    title_picture = browser.canvas_rgb()  # no key: the title, still
    kept = 0
    for _ in range(LOADS):
        browser.driver.get("about:blank")
        browser.driver.get(url)
        end = time.time() + 20
        while not browser.js("return window.__varied && window.__varied.length > 0"):
            if time.time() > end:
                fail("the title did not show")
                return
            time.sleep(0.002)
        browser.key("Space", True)
        browser.key("Space", False)
        time.sleep(1.5)  # the title alone lasts 2.7 s
        kept += browser.canvas_rgb() != title_picture
    print(f"a key as soon as the title shows: {kept} of {LOADS} kept")
    if kept != LOADS:
        fail(f"a key pressed as soon as the title showed was lost in {LOADS - kept} of {LOADS} loads")


def check_help(browser):
    before = browser.canvas_rgb()
    browser.tap("F12")
    shown = browser.js("""var h = document.getElementById('help');
                          return h.hidden ? null : h.textContent;""")
    browser.tap("Right")  # the next page, not the edit cursor
    second = browser.js("return document.getElementById('help').textContent")
    browser.tap("Esc")
    time.sleep(0.3)
    after = browser.js("return document.getElementById('help').hidden")
    if not shown or "Main screen" not in shown or "Arrows" not in shown:
        fail(f"F12 does not show the keys over the canvas ({shown})")
    elif "Colour dialogs" not in second:
        fail("Right does not turn the help's page")
    if not after:
        fail("Esc does not close the help")
    if browser.canvas_rgb() != before:
        fail("keys given to the help reached the editor")
    box = browser.js("""var c = document.getElementById('screen').getBoundingClientRect(),
                           h = document.getElementById('help');
                        h.hidden = false; var r = h.getBoundingClientRect(); h.hidden = true;
                        return [c.left, c.top, c.width, c.height, r.left, r.top, r.width, r.height];""")
    if box[:4] != box[4:]:
        fail(f"the help does not lie over the canvas ({box})")


def main():
    web_dir = os.path.abspath(sys.argv[1])
    server = Server(web_dir)
    with tempfile.TemporaryDirectory() as downloads:
        browser = Browser(downloads)
        try:
            check_title_key(browser, server.url)
            start(browser, server.url)
            check_help(browser)
            role, label = browser.js("""var c = document.getElementById('screen');
                return [c.getAttribute('role'), c.getAttribute('aria-label')];""")
            if not role or not label or "keyboard" not in label:
                fail(f"the canvas has no role or label ({role}, {label})")
        finally:
            browser.close()
        # A touch screen without a keyboard: touched, the page asks for one.
        touch = Browser(downloads)
        try:
            touch.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                         {"enabled": True, "maxTouchPoints": 5})
            touch.driver.get(server.url)
            running(touch)
            x, y = touch.js("""var r = document.getElementById('screen').getBoundingClientRect();
                               return [r.left + 20, r.top + 20];""")
            for kind in ("touchStart", "touchEnd"):
                touch.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                    "type": kind, "touchPoints": [{"x": x, "y": y}] if kind == "touchStart" else []})
            time.sleep(0.3)
            note = touch.js("return document.getElementById('note').textContent")
            if "keyboard" not in note:
                fail(f"a touch without a keyboard is not told that the editor needs one ('{note}')")
        finally:
            touch.close()
    server.close()
    finish()


if __name__ == "__main__":
    main()

"""A real headless Chromium (Debian's chromium and chromium-driver through
python3-selenium) on the page served by a local http.server, with real key
events sent through the browser's input pipeline (DevTools Input domain)."""

import base64
import functools
import http.server
import os
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

# qzx-replay key names -> (KeyboardEvent.code, key, Windows virtual key code).
KEYS = {
    "Right": ("ArrowRight", "ArrowRight", 39), "Left": ("ArrowLeft", "ArrowLeft", 37),
    "Up": ("ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", 40),
    "Space": ("Space", " ", 32), "Enter": ("Enter", "Enter", 13), "Esc": ("Escape", "Escape", 27),
    "Tab": ("Tab", "Tab", 9), "Backspace": ("Backspace", "Backspace", 8), "F1": ("F1", "F1", 112),
    "F12": ("F12", "F12", 123),
    "Alt": ("AltLeft", "Alt", 18), "PageDown": ("PageDown", "PageDown", 34),
    "LShift": ("ShiftLeft", "Shift", 16),
}
ALT, SHIFT = 1, 8  # DevTools modifier bits

HOLD = 0.08  # seconds a tapped key is held
GAP = 0.10  # seconds after a release before the next key


def key_spec(name):
    if name in KEYS:
        return KEYS[name]
    if len(name) == 1 and name.isalpha():
        return ("Key" + name.upper(), name.lower(), ord(name.upper()))
    if len(name) == 1 and name.isdigit():
        return ("Digit" + name, name, ord(name))
    raise ValueError(name)


class Server:
    """The folder served on a free port of 127.0.0.1; `bytes` and `paths`
    count the bodies served and the files asked for."""

    def __init__(self, folder):
        served = self

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def copyfile(self, source, outputfile):
                # The body bytes served, and the files asked for.
                data = source.read()
                with served.lock:
                    served.bytes += len(data)
                    served.paths.append(self.path)
                outputfile.write(data)
        self.lock = threading.Lock()
        self.bytes, self.paths = 0, []
        handler = functools.partial(Quiet, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_port}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    def __init__(self, downloads, extra_args=()):
        self.profile = tempfile.TemporaryDirectory()
        opts = webdriver.ChromeOptions()
        opts.binary_location = CHROMIUM
        args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--window-size=1024,768",
                "--user-data-dir=" + self.profile.name]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        for a in args + list(extra_args):
            opts.add_argument(a)
        opts.add_experimental_option("prefs", {"download.default_directory": downloads,
                                               "download.prompt_for_download": False})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=opts)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": downloads})

    def close(self):
        self.driver.quit()
        self.profile.cleanup()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, script, timeout=20, what=None):
        end = time.time() + timeout
        while time.time() < end:
            value = self.js(script)
            if value:
                return value
            time.sleep(0.05)
        raise TimeoutError(what or script)

    def key(self, name, down, modifiers=0, repeat=False):
        """A key goes down (or, with `repeat`, repeats as a held key does) or up."""
        code, key, vk = key_spec(name)
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": "rawKeyDown" if down else "keyUp", "code": code, "key": key,
            "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk, "modifiers": modifiers,
            "autoRepeat": repeat})

    def tap(self, name, modifiers=0):
        self.key(name, True, modifiers)
        time.sleep(HOLD)
        self.key(name, False, modifiers)
        time.sleep(GAP)

    def alt_x(self):
        self.key("Alt", True, ALT)
        time.sleep(GAP)
        self.tap("X", ALT)
        self.key("Alt", False)
        time.sleep(GAP)

    def canvas_rgb(self):
        """The canvas's 320x200 backing pixels as RGB bytes."""
        b64 = self.js("""
            var d = document.getElementById('screen').getContext('2d')
                .getImageData(0, 0, 320, 200).data;
            var s = '';
            for (var i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return btoa(s);""")
        return base64.b64decode(b64)

    def file_bytes(self, name):
        b64 = self.js("""
            var d = Module.qzxFiles.read(arguments[0]), s = '';
            for (var i = 0; i < d.length; i++) s += String.fromCharCode(d[i]);
            return btoa(s);""", name)
        return base64.b64decode(b64)

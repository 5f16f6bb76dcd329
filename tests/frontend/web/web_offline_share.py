#!/usr/bin/env python3
"""The page as an app that works offline, and sheets shared by link, in a
real headless Chromium: once loaded, the page starts with the server gone
and its files are there; Share puts the sheet into a link that a fresh
profile opens into the same file, byte for byte, under a name it asks for
(and never over a file without asking; a name DOS cannot hold, a device's
among them, is asked again with the reason), and the sheet shared from the
sheet editor is the saved file, without the stamp and the marks; a damaged link gives a message and
the editor runs; a sheet too large for a link is refused.

usage: web_offline_share.py WEB_DIR
"""

import hashlib
import os
import shutil
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from browser import Browser, Server  # noqa: E402
from web_storage import fail, finish, running, find, names, save, start  # noqa: E402
from selenium.common.exceptions import NoAlertPresentException  # noqa: E402


def note(browser):
    return browser.js("return document.getElementById('note').textContent")


def answer(browser, text=None, accept=True, timeout=10):
    """Answers the page's next prompt or question; its text."""
    end = time.time() + timeout
    while True:
        try:
            alert = browser.driver.switch_to.alert
            asked = alert.text
            break
        except NoAlertPresentException:
            if time.time() > end:
                raise TimeoutError("the page asked nothing")
            time.sleep(0.05)
    if text is not None:
        alert.send_keys(text)
    alert.accept() if accept else alert.dismiss()
    return asked


def check_offline(browser, url, server, web_dir):
    start(browser, url)
    try:
        browser.wait_for("return !!navigator.serviceWorker.controller", 20)
    except TimeoutError:
        fail("no service worker took the page")
        return None
    # The worker's install took the files the page had loaded: a first visit
    # downloads the site once (the favicon the browser asks for is no file
    # of it).
    site = sum(os.path.getsize(os.path.join(web_dir, f)) for f in os.listdir(web_dir))
    if server.bytes > site:
        fail(f"a first visit downloaded {server.bytes:,} bytes for a site of {site:,} "
             f"({sorted(server.paths)})")
    else:
        print(f"first visit: {server.bytes:,} bytes in {len(server.paths)} requests "
              f"for a site of {site:,}")
    sheet = save(browser, "shared", 3)
    if sheet is None:
        fail("the sheet to share was not saved")
        return None
    browser.driver.find_element("id", "share").click()
    try:
        link = browser.wait_for("""var f = document.getElementById('share-link');
                                   return !f.hidden && f.value;""", 10)
    except TimeoutError:
        fail(f"Share gave no link ({note(browser)})")
        return None
    print(f"share link: {len(link)} characters")
    if browser.js("return document.activeElement.id") != "screen":
        fail("after Share the canvas has not got the keys back")
    # From inside the sheet editor, with a mark and the blinking stamp over
    # the sheet, at two moments of the blink: the same sheet as the save.
    browser.tap("P")
    time.sleep(0.5)
    browser.tap("M")
    for pause in (0.2, 0.35):
        time.sleep(pause)
        browser.js("document.getElementById('share-link').value = ''")
        browser.driver.find_element("id", "share").click()
        try:
            inside = browser.wait_for("return document.getElementById('share-link').value", 10)
        except TimeoutError:
            fail(f"Share in the sheet editor gave no link ({note(browser)})")
            break
        if inside != link:
            fail("the sheet shared from the sheet editor is not the saved file")
            break
    browser.tap("Esc")
    time.sleep(0.3)
    server.close()
    browser.driver.refresh()
    try:
        running(browser)
    except TimeoutError:
        fail("with the server gone the page does not start")
        return None
    if not find(browser, "shared.qzx") or browser.file_bytes(find(browser, "shared.qzx")) != sheet:
        fail(f"with the server gone the stored files are not there ({names(browser)})")
    print("offline start: the editor runs, files", names(browser))
    return sheet, link


def check_links(browser, url, sheet, link):
    link = url + link[link.index("#"):]
    browser.driver.get(link)
    # Names DOS cannot hold are asked again, with the reason in the question.
    answer(browser, "a b")
    again = answer(browser, "con")
    device = answer(browser, "GOT")
    print(f"asked again: '{again.splitlines()[0]}' / '{device.splitlines()[0]}'")
    if "no name" not in again or "device" not in device:
        fail(f"a bad name at the share prompt is asked again without the reason ({again!r})")
    asked = device
    running(browser)
    try:
        browser.wait_for("return Module.qzxFiles.exists('GOT.QZX')", 10)
    except TimeoutError:
        fail(f"the shared sheet did not come into C:\\QZX ({note(browser)})")
        return
    if browser.file_bytes("GOT.QZX") != sheet:
        fail("the shared sheet differs from the file saved in the other profile")
    else:
        print(f"shared sheet opened in a fresh profile: {len(sheet)} bytes, the same ('{asked}')")
    # The same name again: the page asks before it replaces the file.
    browser.js("Module.qzxFiles.write('GOT.QZX', new Uint8Array([7]), function () {})")
    browser.driver.get(link)
    answer(browser, "got")
    question = answer(browser, accept=False)
    time.sleep(0.5)
    if "Replace" not in question or browser.file_bytes("GOT.QZX") != bytes([7]):
        fail(f"a shared sheet replaced a file without asking ({question})")
    # Damaged links: a message, and the editor runs.
    for damaged in ("#qzx1=%%%", "#qzx1=AAAABBBBCCCC", "#qzx1=" + link[-200:]):
        browser.driver.get(url + damaged)
        running(browser)
        try:
            browser.wait_for("return document.getElementById('note').textContent"
                             ".indexOf('damaged') >= 0", 5)
        except TimeoutError:
            fail(f"a damaged link gave no message ({damaged[:20]}: '{note(browser)}')")
    # A sheet of noise does not fit in a link.
    result = browser.driver.execute_async_script("""var cb = arguments[0];
        var noise = new Uint8Array(64780);
        crypto.getRandomValues(noise);
        Module.qzxShareLink(noise).then(cb, function (e) { cb(String(e)); });""")
    if not isinstance(result, dict) or "tooLarge" not in result:
        fail(f"a sheet too large for a link was not refused ({str(result)[:80]})")


def check_update(web_dir, downloads):
    """A new build of the site is taken at the next start: the running page
    keeps its worker (the new one waits), a tab opened after the old one is
    closed gets the new site."""
    with tempfile.TemporaryDirectory() as site:
        shutil.copytree(web_dir, site, dirs_exist_ok=True)
        server = Server(site)
        browser = Browser(downloads)
        try:
            start(browser, server.url)
            browser.wait_for("return !!navigator.serviceWorker.controller", 20)
            browser.js("window.__session = true")
            # The next build: another page and another digest in the worker.
            page = os.path.join(site, "index.html")
            with open(page, "a") as f:
                f.write("<!-- next build -->\n")
            worker = os.path.join(site, "sw.js")
            text = open(worker).read().replace("var version = '", "var version = 'next-")
            # The page's digest in the worker is the next build's, as the build writes it.
            text = text.replace(hashlib.sha256(open(os.path.join(web_dir, "index.html"), "rb").read())
                                .hexdigest(), hashlib.sha256(open(page, "rb").read()).hexdigest())
            open(worker, "w").write(text)
            state = browser.driver.execute_async_script("""var cb = arguments[0];
                navigator.serviceWorker.getRegistration().then(function (r) {
                  return r.update().then(function () {
                    var w = r.installing || r.waiting;
                    if (!w) return cb('no new worker');
                    function told() { if (w.state === 'installed' || w.state === 'activated') cb(w.state); }
                    w.addEventListener('statechange', told);
                    told();
                  });
                }).catch(function (e) { cb(String(e)); });""")
            time.sleep(1.0)
            waiting = browser.driver.execute_async_script("""var cb = arguments[0];
                navigator.serviceWorker.getRegistration().then(function (r) { cb(!!r.waiting); });""")
            if state != "installed" or not waiting or not browser.js("return window.__session === true"):
                fail(f"a new build did not wait for the next start ({state})")
            old = browser.driver.current_window_handle
            browser.driver.switch_to.new_window("window")
            fresh = browser.driver.current_window_handle
            browser.driver.switch_to.window(old)
            browser.driver.close()
            browser.driver.switch_to.window(fresh)
            time.sleep(0.5)
            start(browser, server.url)
            source = browser.driver.execute_async_script("""var cb = arguments[0];
                fetch('index.html').then(function (r) { return r.text(); }).then(cb, String);""")
            if "next build" not in source:
                fail("a tab opened after the old one closed does not have the new build")
            else:
                print("update: the running page kept its build, the next start took the new one")
        finally:
            browser.close()
            server.close()


def main():
    web_dir = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as downloads:
        server = Server(web_dir)
        browser = Browser(downloads)
        try:
            got = check_offline(browser, server.url, server, web_dir)
        finally:
            browser.close()
        if got:
            server = Server(web_dir)
            fresh = Browser(downloads)
            try:
                check_links(fresh, server.url, *got)
            finally:
                fresh.close()
                server.close()
        check_update(web_dir, downloads)
    finish()


if __name__ == "__main__":
    main()

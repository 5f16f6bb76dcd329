#!/usr/bin/env python3
"""Where the browser keeps the editor's files, in a real headless Chromium
driven with real key events: two tabs saving in turn lose no file and the
last save of a name wins; a save the browser refuses (its quota) is the
editor's failed save, the page says the file is only in the tab, closing
asks, and once there is room the file is stored by itself; device names
(CON.QZX) are refused by the editor's save and by the page; a page
without IndexedDB runs with files for the tab's life and says so; the page
says once where files are kept (again in a private window); after a click
on a file's link the keys go to the editor again.

usage: web_storage.py WEB_DIR
"""

import os
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from browser import Browser, Server  # noqa: E402

failures = []


def fail(what):
    print("FAIL:", what)
    failures.append(what)


def finish():
    """Ends the check with its failures."""
    print(f"{len(failures)} failures")
    sys.exit(1 if failures else 0)


def running(browser):
    browser.wait_for("return window.Module && Module.qzxRunning && Module.qzxRunning()",
                     what="the editor did not start")


def start(browser, url):
    browser.driver.get(url)
    running(browser)
    browser.js("document.getElementById('screen').focus()")
    time.sleep(0.3)
    browser.tap("Esc")  # past the title
    time.sleep(0.5)


def save(browser, name, stamp_at):
    """Paints a pixel, stamps the cell on the sheet `stamp_at` steps right
    (so that each save differs), saves the sheet as NAME.QZX and goes back to
    the main screen. The saved bytes as the tab holds them, or None."""
    browser.tap("C")  # colour 4, as the typical piece of work chooses it
    time.sleep(0.2)
    for _ in range(4):
        browser.tap("Right")
    browser.tap("Enter")
    time.sleep(0.2)
    browser.tap("Space")
    browser.tap("P")
    time.sleep(0.5)
    for _ in range(stamp_at):
        browser.tap("Right")
    browser.tap("Space")
    browser.tap("S")
    time.sleep(0.3)
    for _ in range(8):  # the name field holds the last name
        browser.tap("Backspace")
    for ch in name:
        browser.tap(ch.upper())
    browser.tap("Enter")
    time.sleep(0.3)
    browser.tap("Enter")
    time.sleep(1.0)
    browser.shown = browser.canvas_rgb()  # the save error's panel, if any
    browser.tap("Esc")
    time.sleep(0.5)
    host = find(browser, name + ".qzx")
    return browser.file_bytes(host) if host else None


def names(browser):
    return browser.js("return Module.qzxFiles.list().map(function (f) { return f.name; })")


def find(browser, name):
    """The tab's host name of a DOS name (which matches in any case), or None."""
    return next((n for n in names(browser) if n.lower() == name.lower()), None)


def stored(browser, url):
    """{name: bytes} of drive C: as a fresh tab of the same profile finds it."""
    back = browser.driver.current_window_handle
    browser.driver.switch_to.new_window("window")
    browser.driver.get(url)
    running(browser)
    out = {n.upper(): browser.file_bytes(n) for n in names(browser)}
    browser.driver.close()
    browser.driver.switch_to.window(back)
    return out


def check_two_tabs(browser, url):
    start(browser, url)
    one = browser.driver.current_window_handle
    browser.driver.switch_to.new_window("window")
    start(browser, url)
    two = browser.driver.current_window_handle
    go = browser.driver.switch_to.window

    go(one)
    a1 = save(browser, "a", 1)
    go(two)
    b = save(browser, "b", 2)
    go(one)
    a2 = save(browser, "a", 3)
    if None in (a1, b, a2) or a1 == a2:
        fail("the two tabs' saves did not happen as typed")
        return
    time.sleep(0.5)
    if not find(browser, "b.qzx"):
        fail(f"tab 1 does not see the file tab 2 stored ({names(browser)})")
    go(two)
    c2 = save(browser, "c", 4)
    go(one)
    c1 = save(browser, "c", 5)  # the last save of C.QZX
    go(two)
    time.sleep(0.5)
    if browser.file_bytes(find(browser, "c.qzx")) != c1:
        fail("tab 2 still holds its own C.QZX after tab 1 saved it later")
    files = stored(browser, url)
    print("stored after the two tabs:", sorted(files))
    for name, want in (("A.QZX", a2), ("B.QZX", b), ("C.QZX", c1)):
        if files.get(name) != want:
            fail(f"{name} is {'missing' if name not in files else 'not the last save'} "
                 f"after two tabs saved in turn")
    if c1 == c2:
        fail("the two saves of C.QZX were the same picture: the check proves nothing")
    # Deleting in one tab removes only that file.
    go(two)
    browser.js("Module.qzxFiles.write('D.QZX', new Uint8Array([1, 2, 3]), function () {})")
    time.sleep(0.5)
    go(one)
    try:
        browser.wait_for("return Module.qzxFiles.exists('D.QZX')", 5)
    except TimeoutError:
        fail("a file put in by tab 2 does not show in tab 1")
    browser.driver.switch_to.window(two)
    browser.driver.close()
    go(one)


def check_refused(browser, url):
    """The browser's quota refuses the save: the editor's save error (its
    bell), the work unsaved, closing asks, and the page says where it is.
    The browser then closes the connection, as Chromium does after a failed
    write; once there is room the file is stored again without a new save,
    and the next save is stored too."""
    start(browser, url)
    before = browser.file_bytes(find(browser, "a.qzx")) if find(browser, "a.qzx") else None
    # The store refuses as a full one does (Chromium's quota override does
    # not reach IndexedDB writes in headless runs).
    browser.js("""window.__put = IDBObjectStore.prototype.put;
                  IDBObjectStore.prototype.put = function () {
                    throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
                  };""")
    free = browser.js("return Module.qzxFiles.space()")
    face = pixel(browser.canvas_rgb(), 3, 10)  # the main screen's raised face
    got = save(browser, "a", 6)
    browser.js("window.__dbs.forEach(function (db) { db.close(); })")
    panel = pixel(browser.shown, 75, 92) == face  # the error panel's face
    unsaved = browser.js("return Module._qzx_unsaved()")
    note = browser.js("return document.getElementById('note').textContent")
    item = list_item(browser, "A.QZX")
    print(f"refused save: error panel {panel}, unsaved {unsaved}, note '{note}', list '{item}'")
    if not unsaved or not asks_to_close(browser):
        fail("a save the browser refused left the work marked as saved")
    if not panel:
        fail("a save the browser refused did not give the editor's save error")
    if "only in this tab" not in note or "full" not in note or "only in this tab" not in item:
        fail("the page does not say that the refused file is only in this tab")
    if got is None or got == before:
        fail("the refused file is not in the tab to download")
    files = stored(browser, url)
    if before is not None and files.get("A.QZX") != before:
        fail("the refused save changed the stored A.QZX")
    if not free or free["free"] <= 0 or free["total"] < free["free"]:
        fail(f"the page has no storage estimate for the save dialog ({free})")

    # Room again: the file only in the tab is stored by itself.
    browser.js("IDBObjectStore.prototype.put = window.__put")
    try:
        browser.wait_for("return !Module.qzxFiles.unstored(" +
                         f"'{find(browser, 'a.qzx')}')", 15)
    except TimeoutError:
        fail("once there is room again, the file only in the tab is not stored")
    time.sleep(0.3)
    if stored(browser, url).get("A.QZX") != got:
        fail("the file only in the tab is not what the store holds once there is room")
    if "only in this tab" in list_item(browser, "A.QZX"):
        fail("the list still says the stored file is only in this tab")
    print("after room came back:", browser.js("return document.getElementById('note').textContent"))
    again = save(browser, "e", 7)
    if again is None or stored(browser, url).get("E.QZX") != again:
        fail("after a refused write and a closed connection the tab never stores again")


def list_item(browser, name):
    return browser.js("""var li = Array.prototype.filter.call(document.querySelectorAll('#files li'),
                         function (l) { return l.textContent.toUpperCase().indexOf(arguments[0]) === 0; })[0];
                         return li ? li.textContent : '';""".replace("arguments[0]", repr(name)))


def asks_to_close(browser):
    return browser.js("""var e = new Event('beforeunload', {cancelable: true});
                         window.dispatchEvent(e); return e.defaultPrevented;""")


def check_device_names(browser, url):
    """CON, NUL, COM1... are devices, not files: the editor's save fails with
    its save error, and the page will not put such a file into C:\\QZX."""
    start(browser, url)
    face = pixel(browser.canvas_rgb(), 3, 10)
    for name in ("con", "nul", "com1"):
        save(browser, name, 1)
        if pixel(browser.shown, 75, 92) != face or find(browser, name + ".qzx"):
            fail(f"a save as {name.upper()}.QZX did not fail with the save error ({names(browser)})")
    browser.js("""var dt = new DataTransfer();
                  dt.items.add(new File([new Uint8Array(10)], 'con.qzx'));
                  document.dispatchEvent(new DragEvent('drop', {dataTransfer: dt, cancelable: true}));""")
    time.sleep(0.5)
    note = browser.js("return document.getElementById('note').textContent")
    print(f"device name put in: '{note}'")
    if find(browser, "con.qzx") or "device" not in note:
        fail(f"the page put a file named CON.QZX into C:\\QZX ('{note}')")


def pixel(rgb, x, y):
    i = (y * 320 + x) * 3
    return rgb[i:i + 3]


def check_earlier_files(browser, url):
    """Files an earlier version of the page kept (emscripten's IDBFS: one
    database named after the directory) are taken over once."""
    browser.driver.get(url)
    running(browser)
    done = browser.driver.execute_async_script("""var cb = arguments[0];
        var gone = indexedDB.deleteDatabase('qzx-drive-c');
        gone.onsuccess = gone.onblocked = function () {
          var r = indexedDB.open('/qzx', 21);
          r.onupgradeneeded = function () {
            r.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
          };
          r.onsuccess = function () {
            var t = r.result.transaction('FILE_DATA', 'readwrite'), s = t.objectStore('FILE_DATA');
            s.put({timestamp: new Date(), mode: 16877}, '/qzx');
            s.put({timestamp: new Date(), mode: 33206, contents: new Uint8Array([1, 2, 3])},
                  '/qzx/OLD.QZX');
            t.oncomplete = function () { r.result.close(); cb(true); };
          };
        };""")
    browser.driver.get("about:blank")
    browser.driver.get(url)
    running(browser)
    if not done or names(browser) != ["OLD.QZX"] or browser.file_bytes("OLD.QZX") != bytes([1, 2, 3]):
        fail(f"the files an earlier version kept are not taken over ({names(browser)})")
    elif stored(browser, url).get("OLD.QZX") != bytes([1, 2, 3]):
        fail("the files taken over from an earlier version are not stored")


def check_focus(browser, downloads):
    link = browser.driver.find_elements("css selector", "#files a")[0]
    link.click()
    time.sleep(0.3)
    if browser.js("return document.activeElement.id") != "screen":
        fail("after a click on a file's link the canvas has not got the keys back")
    browser.driver.find_element("id", "open").click()
    time.sleep(0.3)
    if browser.js("return document.activeElement.id") != "screen":
        fail("after a click on Open the canvas has not got the keys back")


def storage_note(browser):
    return browser.js("return document.getElementById('storage-note').textContent")


def main():
    web_dir = os.path.abspath(sys.argv[1])
    server = Server(web_dir)
    with tempfile.TemporaryDirectory() as downloads:
        browser = Browser(downloads)
        # The page's database connections, to close them as the browser does.
        browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.__dbs = [];
            var open = IDBFactory.prototype.open;
            IDBFactory.prototype.open = function () {
              var r = open.apply(this, arguments);
              r.addEventListener('success', function () { window.__dbs.push(r.result); });
              return r;
            };"""})
        try:
            start(browser, server.url)
            if "private window" not in storage_note(browser):
                fail("the first visit does not say where the files are kept")
            browser.driver.refresh()
            browser.wait_for("return Module.qzxRunning()")
            if storage_note(browser):
                fail("the note on where files are kept comes back on every visit")
            check_two_tabs(browser, server.url)
            check_refused(browser, server.url)
            check_device_names(browser, server.url)
            check_focus(browser, downloads)
        finally:
            browser.close()
        earlier = Browser(downloads)
        try:
            check_earlier_files(earlier, server.url)
        finally:
            earlier.close()

        # A private window: its storage is new, so the note shows again.
        private = Browser(downloads, ["--incognito"])
        try:
            start(private, server.url)
            if "private window" not in storage_note(private):
                fail("a private window is not told that its files last until the browser closes")
        finally:
            private.close()

        # No IndexedDB at all: the editor runs, saves into the tab, says so.
        bare = Browser(downloads)
        try:
            bare.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
                "source": "Object.defineProperty(window, 'indexedDB', {value: undefined});"})
            start(bare, server.url)
            got = save(bare, "t", 1)
            note = storage_note(bare)
            print(f"without IndexedDB: '{note}'")
            if got is None or bare.js("return Module._qzx_unsaved()"):
                fail("without IndexedDB a save into the tab failed")
            if "no IndexedDB" not in note or "this tab" not in note:
                fail("without IndexedDB the page does not say that files last for the tab")
        finally:
            bare.close()
    server.close()
    finish()


if __name__ == "__main__":
    main()

// The page's side of page.h, linked into qzx.js. The page (page.js) sets
// Module.qzxPage to the object that draws, sounds and reports.
mergeInto(LibraryManager.library, {
  qzx_page_present: function (rgb) {
    Module.qzxPage.present(HEAPU32.subarray(rgb >> 2, (rgb >> 2) + 320 * 200));
  },
  qzx_page_frame_pending: function () {
    return Module.qzxPage.framePending() ? 1 : 0;
  },
  qzx_page_speaker: function (on, hz, aheadMs) {
    Module.qzxPage.speaker(on !== 0, hz, aheadMs);
  },
  qzx_page_started: function () {
    Module.qzxPage.started();
  },
  qzx_page_ended: function (status, text, length) {
    Module.qzxPage.ended(status, UTF8ToString(text, length));
  },
  // Sleeps unwind the editor's stack (Asyncify) and rewind it when the time
  // is up or a key arrives. The wake-up runs after the event handler that
  // asked for it, never inside it.
  qzx_page_wait: function (ms) {
    Asyncify.handleSleep(function (wakeUp) {
      var timer = null;
      var done = false;
      function go() {
        if (done) return;
        done = true;
        if (timer !== null) clearTimeout(timer);
        Module.qzxWake = null;
        wakeUp();
      }
      Module.qzxWake = function () { Promise.resolve().then(go); };
      if (ms > 0) {
        timer = setTimeout(go, ms);
      } else {
        // A zero timeout is clamped to 4 ms when nested; a message is not.
        var channel = new MessageChannel();
        channel.port1.onmessage = go;
        channel.port2.postMessage(0);
      }
    });
  },
  // The editor changed a file: it waits until the browser has stored the
  // change (or refused it: 0).
  qzx_page_store: function (what, path, to) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.qzxFiles.commit(what, UTF8ToString(path), UTF8ToString(to), function (stored) {
        wakeUp(stored ? 1 : 0);
      });
    });
  },
  qzx_page_space: function (freeBytes, totalBytes) {
    var space = Module.qzxFiles.space();
    if (!space) return 0;
    HEAPF64[freeBytes >> 3] = space.free;
    HEAPF64[totalBytes >> 3] = space.total;
    return 1;
  },
  qzx_page_shared: function (bytes, n) {
    Module.qzxPage.shared(HEAPU8.slice(bytes, bytes + n));
  },
  qzx_page_recording: function () {
    return Module.qzxPage.recording() ? 1 : 0;
  },
  qzx_page_note: function (text) {
    if (Module.qzxNote) Module.qzxNote(UTF8ToString(text));
  },
  qzx_page_wake: function () {
    if (Module.qzxWake) Module.qzxWake();
  },
  qzx_page_wait_restart: function () {
    Asyncify.handleSleep(function (wakeUp) {
      Module.qzxPage.onRestart(function () { setTimeout(wakeUp, 0); });
    });
  },
});

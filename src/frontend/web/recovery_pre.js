// The tab's recovery copy in IndexedDB ('qzx-recovery', beside the files of
// drive C:), one record per tab. Each tab holds a Web Lock named after its
// record for as long as it is open, so a record whose lock is free belongs to
// a tab that is gone: those are read in before the editor starts and offered.
Module.qzxRecovery = (function () {
  var db = null, id = 'tab-' + Date.now() + '-' + Math.random().toString(36).slice(2);
  var lockPrefix = 'qzx-recovery-';
  var orphans = [], current = null;

  function open(done) {
    if (!window.indexedDB) return done();
    var req;
    try {
      req = indexedDB.open('qzx-recovery', 1);
    } catch (e) {
      return done();
    }
    req.onupgradeneeded = function () { req.result.createObjectStore('copies'); };
    req.onsuccess = function () {
      var opened = req.result;
      db = opened;
      // Closed by the browser (after a write it could not make): opened
      // again for the next copy.
      opened.onclose = function () { if (db === opened) db = null; };
      opened.onversionchange = function () {
        opened.close();
        if (db === opened) db = null;
      };
      done();
    };
    req.onerror = function () {
      console.warn('qzx: no recovery copies will be kept (IndexedDB unavailable)');
      done();
    };
  }

  function heldLocks(done) {
    if (!navigator.locks) return done({});
    navigator.locks.query().then(function (state) {
      var held = {};
      state.held.forEach(function (l) { held[l.name] = true; });
      done(held);
    }, function () { done({}); });
  }

  function load(done) {
    if (!db) return done();
    heldLocks(function (held) {
      var found = [];
      var req = db.transaction('copies').objectStore('copies').openCursor();
      req.onsuccess = function () {
        var c = req.result;
        if (!c) {
          orphans = found.sort(function (a, b) { return b.taken - a.taken; });
          return done();
        }
        if (!held[lockPrefix + c.key] && c.key !== id && String(c.key).indexOf('refused-') !== 0)
          found.push({ key: c.key, taken: c.value.taken, bytes: c.value.bytes });
        c.continue();
      };
      req.onerror = function () { done(); };
    });
  }

  // Runs f on an open connection, opening one again when it is gone; the
  // changes wait in their order meanwhile.
  var waiting = null;
  function withDb(f) {
    if (db) return f();
    if (!window.indexedDB) return;
    if (waiting) return waiting.push(f);
    waiting = [f];
    open(function () {
      var w = waiting;
      waiting = null;
      if (db) w.forEach(function (g) { g(); });
    });
  }

  function store(method, key, value, retried) {
    withDb(function () {
      try {
        var t = db.transaction('copies', 'readwrite');
        if (method === 'put') t.objectStore('copies').put(value, key);
        else t.objectStore('copies').delete(key);
        t.onerror = function () { console.warn('qzx: the recovery copy could not be stored'); };
      } catch (e) {
        if (e && e.name === 'InvalidStateError' && !retried) {  // the connection is closing
          db = null;
          return store(method, key, value, true);
        }
        console.warn('qzx: the recovery copy could not be stored', e);
      }
    });
  }

  return {
    start: function (done) {
      if (navigator.locks) navigator.locks.request(lockPrefix + id, function () {
        return new Promise(function () {});  // held while the tab is open
      });
      open(function () { load(done); });
    },
    next: function () {
      current = orphans.shift() || null;
      return current;
    },
    refuse: function (why) {
      // Set aside under another key, so it is not offered again.
      if (!current) return;
      store('put', 'refused-' + current.key, { taken: current.taken, bytes: current.bytes,
                                               refused: why });
      store('delete', current.key);
      var note = document.getElementById('note');
      if (note) note.textContent = 'A recovery copy of unsaved work was refused: ' + why + '.';
      current = null;
    },
    forget: function () {
      if (current) store('delete', current.key);
      current = null;
    },
    put: function (bytes) { store('put', id, { taken: Date.now(), bytes: bytes }); },
    drop: function () { store('delete', id); },
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  addRunDependency('qzx-recovery');
  Module.qzxRecovery.start(function () { removeRunDependency('qzx-recovery'); });
});

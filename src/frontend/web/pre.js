// The editor's files in the tab: the working directory /qzx (drive C:'s
// \QZX) is in the tab's memory, and each of its files is also one record of
// the browser's IndexedDB. A change writes only the records it touched (a
// file put in place, renamed or deleted), so tabs of the same site never
// write over each other's files; the other tabs hear of it (BroadcastChannel)
// and take it in, and the last save of a name wins.
var qzxWorkDir = '/qzx';

// One object store of an IndexedDB database, records keyed by their `name`,
// with plain callbacks (error first). Every request gives up after a while:
// a browser that never answers is a refusal, not a hang. A connection the
// browser closes (it does after a write it could not make, a full disk) is
// opened again for the next request.
Module.qzxStore = function (database, storeName) {
  var db = null;
  var patience = 10000;  // ms

  function once(done) {
    var called = false;
    var timer = setTimeout(function () { finish(new Error('no answer from IndexedDB')); }, patience);
    function finish(err, value) {
      if (called) return;
      called = true;
      clearTimeout(timer);
      done(err, value);
    }
    return finish;
  }

  function connect(done) {
    var request;
    try {
      request = indexedDB.open(database, 1);
    } catch (e) {
      return done(e);
    }
    request.onupgradeneeded = function () {
      request.result.createObjectStore(storeName, { keyPath: 'name' });
    };
    request.onsuccess = function () {
      var opened = request.result;
      db = opened;
      // Another tab's newer page deletes or upgrades the database: let it.
      opened.onversionchange = function () {
        opened.close();
        if (db === opened) db = null;
      };
      opened.onclose = function () { if (db === opened) db = null; };
      done(null);
    };
    request.onerror = function () { done(request.error || new Error('IndexedDB refused')); };
    request.onblocked = function () { done(new Error('IndexedDB is blocked by another tab')); };
  }

  // A transaction on an open connection: body(t, done) makes its requests.
  // A connection that is gone or closing is opened again, once.
  function run(mode, body, done) {
    done = once(done);
    function attempt(again) {
      if (!db) {
        if (!again) return done(new Error('IndexedDB is closed'));
        return connect(function (err) { return err ? done(err) : attempt(false); });
      }
      var t;
      try {
        t = db.transaction(storeName, mode);
      } catch (e) {
        if (again && e && e.name === 'InvalidStateError') {
          db = null;
          return attempt(true);
        }
        return done(e);
      }
      t.onabort = t.onerror = function () { done(t.error || new Error('IndexedDB refused')); };
      body(t, done);
    }
    attempt(true);
  }

  return {
    open: function (done) { connect(once(done)); },
    all: function (done) {
      run('readonly', function (t, done) {
        var request = t.objectStore(storeName).getAll();
        request.onsuccess = function () { done(null, request.result); };
      }, done);
    },
    get: function (name, done) {
      run('readonly', function (t, done) {
        var request = t.objectStore(storeName).get(name);
        request.onsuccess = function () { done(null, request.result); };
      }, done);
    },
    // Puts `records` and deletes the records of `names`, all or none.
    change: function (records, names, done) {
      run('readwrite', function (t, done) {
        try {
          var s = t.objectStore(storeName);
          records.forEach(function (r) { s.put(r); });
          names.forEach(function (n) { s.delete(n); });
        } catch (e) {
          try { t.abort(); } catch (ignored) {}
          return done(e);
        }
        t.oncomplete = function () { done(null); };
      }, done);
    },
  };
};

Module.qzxFiles = (function () {
  var WRITTEN = 0, RENAMED = 1, REMOVED = 2;  // the DOS layer's changes (pc::disk_change)
  var store = null;     // null: no IndexedDB, the files last as long as the tab
  var stamps = {};      // name -> stamp of the stored version this tab holds
  var unstored = {};    // name -> why the browser refused this tab's version
  var deferred = {};    // name -> timer: written in place, stored when the program waits
  var busy = 0;         // writes under way
  var space = null;     // {free, total} bytes: the browser's storage estimate
  var channel = null;
  var listeners = [];
  var tab = Math.floor(Math.random() * 4096), lastStamp = 0;

  // Files the browser refused are tried again, sooner after a success and
  // less often while it keeps refusing: once there is room they are stored.
  var retryTimer = null, retryDelay = 1000;
  function retryLater() {
    if (retryTimer !== null || !Object.keys(unstored).length) return;
    retryTimer = setTimeout(function () {
      retryTimer = null;
      var names = Object.keys(unstored).filter(function (n) {
        return !(n in deferred) && localExists(n);
      });
      Object.keys(unstored).forEach(function (n) { if (!localExists(n)) delete unstored[n]; });
      if (names.length) write(names, [], function () {});
    }, retryDelay);
  }

  function changed(event) {
    listeners.forEach(function (f) { f(event || {}); });
  }

  // Later saves have larger stamps (the wall clock, the tab as a tiebreak).
  function nextStamp() {
    lastStamp = Math.max(Date.now() * 4096 + tab, lastStamp + 4096);
    return lastStamp;
  }

  function nameOf(path) {
    var prefix = qzxWorkDir + '/';
    if (typeof path !== 'string' || path.indexOf(prefix) !== 0) return null;
    var name = path.slice(prefix.length);
    return name === '' || name.indexOf('/') >= 0 ? null : name;
  }

  function localPath(name) { return qzxWorkDir + '/' + name; }
  function localExists(name) { return FS.analyzePath(localPath(name)).exists; }

  function estimate() {
    if (!navigator.storage || !navigator.storage.estimate) return;
    navigator.storage.estimate().then(function (e) {
      if (typeof e.quota === 'number' && typeof e.usage === 'number') {
        space = { free: Math.max(0, e.quota - e.usage), total: e.quota };
      }
    }, function () {});
  }

  function describe(err) {
    var name = err && err.name;
    if (name === 'QuotaExceededError') return 'the browser\'s storage for this page is full';
    return 'the browser refused to store it' + (err && err.message ? ' (' + err.message + ')' : '');
  }

  // Writes the tab's versions of `puts` and deletes `deletes`, all or none.
  function write(puts, deletes, done) {
    var records = [];
    try {
      puts.forEach(function (n) {
        records.push({ name: n, data: FS.readFile(localPath(n)), stamp: nextStamp() });
      });
    } catch (e) {
      return done(false);
    }
    busy++;
    store.change(records, deletes, function (err) {
      busy--;
      if (err) {
        puts.forEach(function (n) { unstored[n] = describe(err); });
        console.warn('qzx: the files could not be stored', err);
        retryDelay = Math.min(retryDelay * 2, 60000);
      } else {
        retryDelay = 1000;
        records.forEach(function (r) { stamps[r.name] = r.stamp; delete unstored[r.name]; });
        deletes.forEach(function (n) { delete stamps[n]; delete unstored[n]; });
        if (channel) puts.concat(deletes).forEach(function (n) { channel.postMessage(n); });
      }
      estimate();
      changed({ refused: err ? puts : [], error: err, stored: err ? [] : puts });
      retryLater();
      done(!err);
    });
  }

  // A file written in place (not renamed into place, as the editor saves) is
  // stored once the program has left it alone for a moment.
  function defer(name) {
    clearTimeout(deferred[name]);
    deferred[name] = setTimeout(function () {
      delete deferred[name];
      if (localExists(name)) write([name], [], function () {});
    }, 1000);
  }
  function undefer(name) {
    if (name === null || !(name in deferred)) return;
    clearTimeout(deferred[name]);
    delete deferred[name];
  }

  // The program's change, from the DOS layer (qzx_page_store); done(false):
  // the browser refused it and the DOS call fails.
  function commit(what, path, to, done) {
    var from = nameOf(path), into = nameOf(to);
    if (!store) {
      changed();
      return done(true);  // the tab's memory is all there is
    }
    if (what === WRITTEN) {
      if (from !== null) defer(from);
      return done(true);
    }
    undefer(from);
    var puts = what === RENAMED && into !== null ? [into] : [];
    var deletes = from !== null && from !== into ? [from] : [];
    if (!puts.length && !deletes.length) return done(true);
    write(puts, deletes, done);
  }

  // Another tab's version of `name` (a record, or none: deleted) replaces
  // this tab's when it is newer; a version only this tab has is kept.
  function takeIn(name, record) {
    if (unstored[name] || name in deferred) return false;
    var mine = stamps[name];
    if (record) {
      if (mine !== undefined && mine >= record.stamp) return false;
      // Never a partial file for the editor: written beside and renamed into place.
      var incoming = qzxWorkDir + '/.incoming';
      FS.writeFile(incoming, record.data);
      FS.rename(incoming, localPath(name));
      stamps[name] = record.stamp;
      return true;
    }
    if (mine === undefined) return false;
    delete stamps[name];
    if (localExists(name)) FS.unlink(localPath(name));
    return true;
  }

  function takeInAll(records) {
    var seen = {}, any = false;
    records.forEach(function (r) {
      seen[r.name] = true;
      any = takeIn(r.name, r) || any;
    });
    Object.keys(stamps).forEach(function (n) {
      if (!seen[n]) any = takeIn(n, null) || any;
    });
    return any;
  }

  function listen() {
    if (typeof BroadcastChannel === 'function') {
      channel = new BroadcastChannel('qzx-drive-c');
      channel.onmessage = function (e) {
        var name = String(e.data);
        store.get(name, function (err, record) {
          if (!err && takeIn(name, record)) changed();
        });
      };
    }
    // A message missed (or no BroadcastChannel): a tab looked at again takes
    // in every change.
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState !== 'visible') return;
      store.all(function (err, records) {
        if (!err && takeInAll(records)) changed();
      });
    });
  }

  // The files an earlier version of this page kept (the whole directory in
  // one database named after it, the way emscripten's IDBFS keeps it): taken
  // over once, when this page's own store is still empty; done(records).
  function earlierFiles(done) {
    if (!indexedDB.databases) return done([]);
    indexedDB.databases().then(function (list) {
      if (!list.some(function (d) { return d.name === qzxWorkDir; })) return done([]);
      var request = indexedDB.open(qzxWorkDir);
      request.onupgradeneeded = function () { request.transaction.abort(); };
      request.onerror = function () { done([]); };
      request.onsuccess = function () {
        var db = request.result, found = [];
        if (!db.objectStoreNames.contains('FILE_DATA')) {
          db.close();
          return done([]);
        }
        var t = db.transaction('FILE_DATA', 'readonly');
        var cursor = t.objectStore('FILE_DATA').openCursor();
        cursor.onsuccess = function () {
          var c = cursor.result;
          if (!c) return;
          var name = nameOf(String(c.key)), value = c.value;
          if (name !== null && value && value.contents) {
            found.push({ name: name, data: new Uint8Array(value.contents), stamp: nextStamp() });
          }
          c.continue();
        };
        t.oncomplete = function () {
          db.close();
          done(found);
        };
        t.onabort = function () {
          db.close();
          done([]);
        };
      };
    }, function () { done([]); });
  }

  function takeOver(records, done) {
    if (!records.length) return done();
    store.change(records, [], function (err) {
      records.forEach(function (r) {
        FS.writeFile(localPath(r.name), r.data);
        if (err) unstored[r.name] = describe(err); else stamps[r.name] = r.stamp;
      });
      if (!err) indexedDB.deleteDatabase(qzxWorkDir);  // taken over: kept only here now
      done();
    });
  }

  function withoutStore(err, done) {
    if (err) console.warn('qzx: no stored files (IndexedDB unavailable)', err);
    store = null;
    done();
  }

  return {
    mount: function (done) {
      FS.mkdir(qzxWorkDir);
      estimate();
      if (typeof indexedDB === 'undefined' || !indexedDB) return withoutStore(null, done);
      store = Module.qzxStore('qzx-drive-c', 'files');
      store.open(function (err) {
        if (err) return withoutStore(err, done);
        store.all(function (err, records) {
          if (err) return withoutStore(err, done);
          try {
            takeInAll(records);
          } catch (e) {
            return withoutStore(e, done);
          }
          listen();
          if (records.length) return done();
          earlierFiles(function (found) { takeOver(found, done); });
        });
      });
    },
    commit: commit,
    persistent: function () { return store !== null; },
    // A change is not stored yet: closing the tab now would lose it.
    storing: function () {
      return busy > 0 || Object.keys(deferred).length > 0 || Object.keys(unstored).length > 0;
    },
    // Why the browser refused the tab's version of `name`, or undefined.
    unstored: function (name) { return unstored[name]; },
    space: function () { return space; },
    onChange: function (f) { listeners.push(f); },
    // The regular files of the working directory: [{name, size}], by name.
    list: function () {
      return FS.readdir(qzxWorkDir).filter(function (n) {
        return n !== '.' && n !== '..' && n !== '.incoming';
      }).sort().map(function (n) {
        var st = FS.stat(localPath(n));
        return FS.isFile(st.mode) ? { name: n, size: st.size } : null;
      }).filter(Boolean);
    },
    read: function (name) { return FS.readFile(localPath(name)); },
    exists: localExists,
    // A file the page puts in (Open, drop, a shared link): written beside the
    // target and renamed into place, then stored; done(true) once stored.
    write: function (name, bytes, done) {
      var tmp = qzxWorkDir + '/.incoming';
      FS.writeFile(tmp, bytes);
      FS.rename(tmp, localPath(name));
      if (!store) {
        changed();
        return done(true);
      }
      undefer(name);
      write([name], [], done);
    },
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  addRunDependency('qzx-files');
  Module.qzxFiles.mount(function () { removeRunDependency('qzx-files'); });
});

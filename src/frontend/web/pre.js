// The editor's files in the tab: the working directory /qzx (drive C:'s
// \QZX) lives in IndexedDB. It is read in before the editor starts, and
// written back after every change the editor or the page makes to it.
var qzxWorkDir = '/qzx';

Module.qzxFiles = (function () {
  var syncing = false, again = false, persistent = true, listeners = [];

  function changed(error) {
    listeners.forEach(function (f) { f(error); });
  }

  // One write-back at a time; changes during one bring another.
  function save() {
    if (!persistent) return changed();
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('qzx: the files could not be stored', err);
      if (again) { again = false; save(); } else { changed(err); }
    });
  }

  function inWorkDir(path) {
    return typeof path === 'string' && path.indexOf(qzxWorkDir + '/') === 0;
  }

  // The editor's writes, renames and deletions come through these calls.
  function watch() {
    ['close', 'rename', 'unlink', 'rmdir', 'mkdir'].forEach(function (name) {
      var original = FS[name];
      FS[name] = function (a, b) {
        var result = original.apply(FS, arguments);
        var path = name === 'close' ? (a.flags & 3 ? a.path : null) : a;
        if (inWorkDir(path) || (name === 'rename' && inWorkDir(b))) save();
        return result;
      };
    });
  }

  return {
    mount: function (done) {
      FS.mkdir(qzxWorkDir);
      try {
        FS.mount(IDBFS, {}, qzxWorkDir);
      } catch (e) {
        persistent = false;
      }
      FS.syncfs(true, function (err) {
        if (err) {
          persistent = false;
          console.warn('qzx: no stored files (IndexedDB unavailable)', err);
        }
        watch();
        done();
      });
    },
    persistent: function () { return persistent; },
    // A write-back has not finished: closing the tab now could lose it.
    storing: function () { return syncing; },
    onChange: function (f) { listeners.push(f); },
    // The regular files of the working directory: [{name, size}], by name.
    list: function () {
      return FS.readdir(qzxWorkDir).filter(function (n) {
        return n !== '.' && n !== '..';
      }).sort().map(function (n) {
        var st = FS.stat(qzxWorkDir + '/' + n);
        return FS.isFile(st.mode) ? { name: n, size: st.size } : null;
      }).filter(Boolean);
    },
    read: function (name) { return FS.readFile(qzxWorkDir + '/' + name); },
    exists: function (name) { return FS.analyzePath(qzxWorkDir + '/' + name).exists; },
    // Written beside the target and renamed into place, as the editor saves.
    write: function (name, bytes) {
      var tmp = qzxWorkDir + '/.upload.tmp';
      FS.writeFile(tmp, bytes);
      FS.rename(tmp, qzxWorkDir + '/' + name);
    },
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  addRunDependency('qzx-files');
  Module.qzxFiles.mount(function () { removeRunDependency('qzx-files'); });
});

// The page around the editor: the canvas, the speaker, the files and the
// end of a run. Loaded before qzx.js, which picks up `Module`.
'use strict';

var Module = (function () {
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var image = context.createImageData(320, 200);
  var pixels = new Uint32Array(image.data.buffer);
  var pending = false, deferred = false;
  var running = false;
  var audio = null, oscillator = null, gain = null;
  var restart = null;

  // Little-endian RGBA in memory: 0xAABBGGRR per pixel.
  function present(rgb) {
    for (var i = 0; i < 320 * 200; i++) {
      var v = rgb[i];
      pixels[i] = 0xff000000 | ((v & 0xff) << 16) | (v & 0xff00) | ((v >>> 16) & 0xff);
    }
    if (!pending) {
      pending = true;
      requestAnimationFrame(function () {
        pending = false;
        context.putImageData(image, 0, 0);
        // A newer picture was held back for this frame: let the editor hand it over.
        if (deferred) {
          deferred = false;
          if (Module.qzxWake) Module.qzxWake();
        }
      });
    }
  }

  // Browsers let sound start only after a user gesture: the first key.
  // An oscillator exists only while the speaker sounds, and the audio
  // context is suspended after a second of silence, so that a quiet editor
  // costs no audio processing.
  function startAudio() {
    if (audio) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio = new Context();
      gain = audio.createGain();
      gain.gain.value = 0.08;
      gain.connect(audio.destination);
      audio.suspend();
    } catch (e) {
      audio = null;  // no audio: the speaker stays silent
    }
  }

  var quietTimer = null;
  function speaker(on, hz, aheadMs) {
    if (!audio) return;
    var at = audio.currentTime + aheadMs / 1000;
    if (oscillator) {
      oscillator.stop(at);
      oscillator = null;
    }
    clearTimeout(quietTimer);
    if (on && hz > 0) {
      if (audio.state === 'suspended') audio.resume();
      oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = Math.min(hz, audio.sampleRate / 2);
      oscillator.connect(gain);
      oscillator.start(at);
    } else {
      quietTimer = setTimeout(function () { audio.suspend(); }, aheadMs + 1000);
    }
  }

  var ended = document.getElementById('ended');
  function started() {
    running = true;
    ended.hidden = true;
    canvas.focus();
  }
  function end(status, text) {
    running = false;
    document.getElementById('status').textContent = status === 0 ? 'QZX has ended.'
      : status > 0 ? 'QZX has ended with status ' + status + '.' : '';
    document.getElementById('output').textContent = text;
    document.getElementById('restart').hidden = status < 0;
    ended.hidden = false;
    document.getElementById('restart').focus();
  }
  document.getElementById('restart').addEventListener('click', function () {
    if (!restart) return;
    var go = restart;
    restart = null;
    go();
  });

  canvas.addEventListener('keydown', startAudio, true);
  canvas.addEventListener('mousedown', function () { canvas.focus(); });
  window.addEventListener('load', function () { canvas.focus(); });

  window.addEventListener('beforeunload', function (e) {
    var unsaved = running && Module._qzx_unsaved && Module._qzx_unsaved();
    if (unsaved || (Module.qzxFiles && Module.qzxFiles.storing())) {
      e.preventDefault();
      e.returnValue = '';
    }
  });

  return {
    canvas: canvas,
    qzxPage: {
      present: present,
      framePending: function () {
        if (pending) deferred = true;
        return pending;
      },
      speaker: speaker,
      started: started,
      ended: end,
      onRestart: function (f) { restart = f; },
    },
    qzxRunning: function () { return running; },
    onAbort: function (what) {
      end(-1, 'QZX could not run in this browser: ' + what);
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };
})();

// Files: the list of the working directory, each downloadable; Open and drag
// and drop put .qzx and .pcx files into it. The notes say where the files
// are kept: in the browser, only in this tab, or for the private window's life.
(function () {
  var list = document.getElementById('files');
  var note = document.getElementById('note');
  var storageNote = document.getElementById('storage-note');
  var wanted = /\.(qzx|pcx)$/i;
  var maxSize = 8 << 20;  // far above any 320x200 picture

  // Said once for as long as the browser keeps this page's storage: once in
  // a profile, and again in every private window, whose storage is new.
  function storageRules(files) {
    if (!files.persistent()) {
      storageNote.textContent = 'This browser keeps no files for this page (no IndexedDB): ' +
        'they last only as long as this tab. Download them to keep them.';
      return;
    }
    var told = false;
    try {
      told = localStorage.getItem('qzx-storage-told') === '1';
      localStorage.setItem('qzx-storage-told', '1');
    } catch (e) {}
    if (!told) {
      storageNote.textContent = 'Files are kept in this browser. In a private window they last ' +
        'only until the browser is closed: download them to keep them.';
    }
  }

  function download(name) {
    var url = URL.createObjectURL(new Blob([Module.qzxFiles.read(name)]));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  }

  function refresh(event) {
    var files = Module.qzxFiles;
    if (event && event.refused && event.refused.length) {
      note.textContent = 'C:\\QZX\\' + event.refused.join(', ') + ' could not be stored: ' +
        files.unstored(event.refused[0]) + '. It is only in this tab: download it to keep it.';
    }
    list.textContent = '';
    files.list().forEach(function (f) {
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.textContent = f.name;
      link.href = '#';
      link.download = f.name;
      link.addEventListener('click', function (e) {
        e.preventDefault();
        download(f.name);
        Module.canvas.focus();  // the keys go back to the editor
      });
      item.appendChild(link);
      var about = ' ' + f.size.toLocaleString('en') + ' bytes';
      if (files.unstored(f.name)) about += ' (only in this tab)';
      item.appendChild(document.createTextNode(about));
      list.appendChild(item);
    });
  }

  // A name the DOS disk can hold: the file's own name without any path.
  function safeName(name) {
    name = name.replace(/^.*[\\/]/, '').replace(/[\u0000-\u001f]/g, '');
    return name === '' || name === '.' || name === '..' ? null : name;
  }

  // Puts `bytes` into C:\QZX as `name`, asking before it replaces a file
  // (DOS names match in any case: a name that differs only in case is the
  // same file). done(name put in, or null).
  function putFile(name, bytes, done) {
    var same = Module.qzxFiles.list().filter(function (f) {
      return f.name.toLowerCase() === name.toLowerCase();
    })[0];
    if (same && !window.confirm('Replace ' + same.name + '?')) return done(null);
    if (same) name = same.name;
    try {
      Module.qzxFiles.write(name, bytes, function (stored) {
        if (stored) note.textContent = name + ' is in C:\\QZX.';
        done(name);
      });
    } catch (e) {
      note.textContent = name + ' could not be put into C:\\QZX.';
      done(null);
    }
  }

  function put(fileList) {
    var skipped = [];
    Array.prototype.forEach.call(fileList, function (file) {
      var name = safeName(file.name);
      if (!name || !wanted.test(name)) { skipped.push(file.name); return; }
      if (file.size > maxSize) {
        note.textContent = name + ' is too large (more than 8 MB) for a picture of QZX.';
        return;
      }
      file.arrayBuffer().then(function (buffer) {
        putFile(name, new Uint8Array(buffer), function () {});
      }, function () { note.textContent = name + ' could not be read.'; });
    });
    if (skipped.length) note.textContent = 'Only .qzx and .pcx files: ' + skipped.join(', ') + ' left out.';
  }

  var input = document.getElementById('open-input');
  document.getElementById('open').addEventListener('click', function () {
    input.click();
    Module.canvas.focus();  // back to the editor whether a file is chosen or not
  });
  input.addEventListener('change', function () {
    put(input.files);
    input.value = '';
    Module.canvas.focus();
  });
  document.addEventListener('dragover', function (e) { e.preventDefault(); });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) put(e.dataTransfer.files);
  });

  Module.qzxPutFile = putFile;
  Module.preRun = [function () { Module.qzxFiles.onChange(refresh); }];
  Module.onRuntimeInitialized = function () {
    storageRules(Module.qzxFiles);
    refresh();
  };
})();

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
    keepOffline();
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

  // Offline start: the service worker keeps the site (not from a file: page).
  // It is registered once the editor runs: its install then finds every file
  // in the browser's cache and downloads none again, and takes nothing from
  // the page's start.
  var workerAsked = false;
  function keepOffline() {
    if (workerAsked || !('serviceWorker' in navigator) || location.protocol === 'file:') return;
    workerAsked = true;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('qzx: no offline start (service worker refused)', e);
    });
  }

  window.addEventListener('beforeunload', function (e) {
    var unsaved = running && Module._qzx_unsaved && Module._qzx_unsaved();
    if (unsaved || (Module.qzxFiles && Module.qzxFiles.storing())) {
      e.preventDefault();
      e.returnValue = '';
    }
  });

  // ?record in the address: the session is recorded from its start.
  var recording = /(^|&)record(=[^&]*)?(&|$)/.test(location.search.slice(1));

  return {
    canvas: canvas,
    qzxPage: {
      recording: function () { return recording; },
      present: present,
      framePending: function () {
        if (pending) deferred = true;
        return pending;
      },
      speaker: speaker,
      started: started,
      ended: end,
      shared: function (bytes) { if (Module.qzxShared) Module.qzxShared(bytes); },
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

  var refusalShown = false;
  function refresh(event) {
    var files = Module.qzxFiles;
    if (event && event.refused && event.refused.length) {
      note.textContent = 'C:\\QZX\\' + event.refused.join(', ') + ' could not be stored: ' +
        files.unstored(event.refused[0]) + '. It is only in this tab: download it to keep it ' +
        '(it is tried again now and then).';
      refusalShown = true;
    } else if (refusalShown && event && event.stored && event.stored.length &&
               !files.list().some(function (f) { return files.unstored(f.name); })) {
      note.textContent = 'C:\\QZX\\' + event.stored.join(', ') + ' is stored in the browser now.';
      refusalShown = false;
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

  // DOS (and Windows) take these names for devices, with any extension.
  Module.qzxDeviceName = function (name) {
    return /^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\.|$)/i.test(name);
  };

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
      if (Module.qzxDeviceName(name)) {
        note.textContent = name + ' cannot go into C:\\QZX: DOS keeps ' +
          name.replace(/\..*$/, '').toUpperCase() + ' for a device. Rename the file first.';
        return;
      }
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
  Module.qzxNote = function (text) { note.textContent = text; };
  Module.preRun = [function () { Module.qzxFiles.onChange(refresh); }];
  Module.onRuntimeInitialized = function () {
    storageRules(Module.qzxFiles);
    refresh();
  };
})();

// Share by link: the sheet (pixels and palette, as a .qzx file) compressed
// into the address after '#'. Opening such a link offers to put the sheet
// into C:\QZX under a name the user gives; a file of that name is replaced
// only when the user says so.
(function () {
  var prefix = '#qzx1=';
  var limit = 32 << 10;  // characters of the link's sheet: more, and a file is the better way
  var fileBytes = 64780;  // a page image file: magic, palette, four planes
  var magic = [0x51, 0x5a, 0x58, 0x33, 0x2e, 0x31, 0x20, 0x46, 0x69, 0x6c, 0x65, 0x1a];
  var field = document.getElementById('share-link');

  function pipe(bytes, stream, most) {
    var reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
    var parts = [], total = 0;
    function next() {
      return reader.read().then(function (r) {
        if (r.done) {
          var out = new Uint8Array(total), at = 0;
          parts.forEach(function (p) { out.set(p, at); at += p.length; });
          return out;
        }
        total += r.value.length;
        if (most && total > most) {
          reader.cancel();
          throw new Error('more than a sheet');
        }
        parts.push(r.value);
        return next();
      });
    }
    return next();
  }

  function toBase64Url(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000) {
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64Url(text) {
    var s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    var out = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) out[i] = s.charCodeAt(i);
    return out;
  }

  function isSheet(bytes) {
    return bytes.length === fileBytes && magic.every(function (b, i) { return bytes[i] === b; });
  }

  // The link of a sheet file; {link} or {tooLarge: characters}.
  function linkOf(bytes) {
    return pipe(bytes, new CompressionStream('deflate-raw')).then(function (packed) {
      var text = toBase64Url(packed);
      if (text.length > limit) return { tooLarge: text.length };
      return { link: location.href.replace(/#.*$/, '') + prefix + text };
    });
  }

  function shareBytes(bytes) {
    linkOf(bytes).then(function (r) {
      if (r.tooLarge) {
        field.hidden = true;
        Module.qzxNote('This sheet is too detailed for a link (' + Math.ceil(r.tooLarge / 1024) +
                       ' KB, at most 32 KB): save it and download its file instead.');
        return;
      }
      field.value = r.link;
      field.hidden = false;
      Module.qzxNote('The link below holds this sheet.');
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(r.link).then(function () {
          Module.qzxNote('The link below holds this sheet; it is copied.');
        }, function () {});
      }
    }, function () { Module.qzxNote('This browser cannot make a link of the sheet.'); });
  }

  // The sheet as a save writes it: while the editor runs it comes from the
  // editor's next rest (without the sheet editor's cursor and marks), which
  // an open dialog puts off until it closes.
  var waiting = null;
  Module.qzxShared = function (bytes) {
    clearTimeout(waiting);
    waiting = null;
    shareBytes(bytes);
  };
  function share() {
    if (Module._qzx_share_request()) {
      clearTimeout(waiting);
      waiting = setTimeout(function () {
        Module.qzxNote('The link is made once the open dialog or animation is closed.');
      }, 700);
    } else {
      var size = Module._qzx_share_sheet();
      shareBytes(HEAPU8.slice(Module._qzx_shared_bytes(), Module._qzx_shared_bytes() + size));
    }
    Module.canvas.focus();
  }

  // A DOS name of up to 8 letters, digits or underscores, with .QZX; asked
  // again with the reason when it is none.
  function askName(done, why) {
    var name = window.prompt((why ? why + '\n\n' : '') + 'A sheet was shared with you. Put it ' +
                             'into C:\\QZX as (up to 8 letters or digits, without .QZX):', 'SHARED');
    if (name === null) return done(null);
    name = name.trim().replace(/\.qzx$/i, '');
    if (!/^[A-Za-z0-9_]{1,8}$/.test(name)) {
      return askName(done, '"' + name + '" is no name for C:\\QZX: up to 8 letters or digits.');
    }
    if (Module.qzxDeviceName(name)) {
      return askName(done, '"' + name + '" is no name for C:\\QZX: DOS keeps ' +
                     name.toUpperCase() + ' for a device.');
    }
    done(name.toUpperCase() + '.QZX');
  }

  function open(text) {
    history.replaceState(null, '', location.href.replace(/#.*$/, ''));
    var packed;
    try {
      packed = fromBase64Url(text);
    } catch (e) {
      packed = null;
    }
    var unpacked = packed && typeof DecompressionStream === 'function'
      ? pipe(packed, new DecompressionStream('deflate-raw'), fileBytes)
      : Promise.reject(new Error('no sheet'));
    unpacked.then(function (bytes) {
      if (!isSheet(bytes)) throw new Error('no sheet');
      askName(function (name) {
        if (!name) {
          Module.qzxNote('The shared sheet was not put into C:\\QZX.');
          return;
        }
        Module.qzxPutFile(name, bytes, function (put) {
          if (!put) Module.qzxNote('The shared sheet was not put into C:\\QZX.');
          Module.canvas.focus();
        });
      });
    }).catch(function () {
      Module.qzxNote('This link is damaged: it holds no sheet of QZX. Ask for the file instead.');
    });
  }

  document.getElementById('share').addEventListener('click', share);
  field.addEventListener('focus', function () { field.select(); });
  Module.qzxShareLink = linkOf;
  var initialized = Module.onRuntimeInitialized;
  function opened() {
    if (location.hash.indexOf(prefix) === 0) open(location.hash.slice(prefix.length));
  }
  Module.onRuntimeInitialized = function () {
    initialized();
    opened();
    window.addEventListener('hashchange', opened);  // a link pasted into this tab
  };
})();

// Recording: with ?record in the address the session is written down, as
// `qzx --record` writes a window's, for qzx-replay; the control downloads it
// (as far as it goes while the editor runs). Without it, the control loads
// the page again with ?record, so that the recording starts with a fresh
// editor (the page asks first when work is unsaved).
(function () {
  var button = document.getElementById('record');
  var path = '/qzx-recording.txt';
  var on = Module.qzxPage.recording();
  button.textContent = on ? 'Download recording' : 'Record';
  button.addEventListener('click', function () {
    if (!on) {
      location.href = location.pathname + '?record';
      return;
    }
    if (!FS.analyzePath(path).exists) {
      Module.qzxNote('Nothing is recorded yet.');
      Module.canvas.focus();
      return;
    }
    var url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'text/plain' }));
    var a = document.createElement('a');
    a.href = url;
    a.download = 'qzx-recording.txt';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    Module.qzxNote('The recording so far is downloaded: run it with qzx-replay in a directory ' +
                   'that holds the files of C:\\QZX as they were when the session began.');
    Module.canvas.focus();
  });
})();

// F12: the keys of every mode over the canvas, a page at a time (Left,
// Right, PgUp and PgDn turn the pages; any other key closes it). A device
// that is touched but has no keyboard is told that the editor needs one.
(function () {
  var pages = [
    ['Main screen', [['Arrows', 'move the edit cursor'], ['Space', 'paint (held: paints a line)'],
      ['Tab', 'take the colour under the cursor'], ['B', 'grid black or white'],
      ['C', 'choose the current colour'], ['R', 'RGB change of the colour'],
      ['A', 'clear the cell to a colour'], ['F3', 'convert a colour to another'],
      ['F4', 'transparent colour'], ['W', 'edit size'], ['F1 / F2', 'shift / flip the cell'],
      ['K', 'key speed'], ['P', 'sheet editor'], ['Alt+X', 'quit (asks when unsaved)'],
      ['Left Shift', 'held: move on every pass']]],
    ['Colour dialogs (C, A, F3, F4, R)', [['Arrows', 'move the marker (wraps)'],
      ['Enter', 'accept the colour (Space, or the dialog\'s own key)'],
      ['R', 'RGB change (colour change)'], ['Esc', 'cancel'],
      ['RGB: Up, Down', 'red, green or blue'], ['RGB: Left, Right', 'lower / raise by 1 (Alt: 5)'],
      ['RGB: Enter', 'keep the new colour (Space)'], ['RGB: Esc', 'put the old colour back']]],
    ['Edit size, shift, flip, key speed', [['W: Up, Down', 'width or height'],
      ['W: Left, Right', 'smaller or larger by 4'], ['W: Enter', 'apply (Space); Esc: keep'],
      ['F1 / F2: Arrows', 'shift with wrap / flip'], ['F1 / F2: Enter', 'keep the result'],
      ['F1 / F2: Esc', 'put the cell back'], ['K: Left, Right', 'towards fast or slow'],
      ['K: Enter', 'keep (Space); Esc: cancel'], ['Quit: Left, Right', 'no / yes; Enter: answer']]],
    ['Sheet editor (P)', [['Arrows', 'move the stamp 4 pixels'], ['Space', 'stamp (copy); also Enter'],
      ['T', 'stamp transparently'], ['O, X, A', 'stamp with OR, XOR, AND'],
      ['C', 'pick up the sheet as stamp'], ['U', 'undo all since it opened'],
      ['E', 'sheet into the cell, leave'], ['M', 'mark or unmark (up to 10)'],
      ['N / B', 'remove last / all marks'], ['V', 'font animation of the marks'],
      ['1 / 2', 'keep / bring back palette'], ['- and =', 'blink faster or slower'],
      ['S / L', 'save / load dialog'], ['Esc', 'back to the main screen'],
      ['Animation', 'Left, Right: speed; Esc: stop']]],
    ['Save and load dialogs (S, L)', [['Save: A-Z, 0-9', 'type the name (8 at most)'],
      ['Save: Backspace', 'delete back'], ['Save: Enter', 'on to the format'],
      ['Save: Left, Right', '.QZX or .PCX'], ['Save: Enter', 'save; Esc: cancel'],
      ['Load: Up, Down', 'move the highlight'], ['Load: PgUp, PgDn', 'by pages (Home, End)'],
      ['Load: Enter', 'open the directory or load'], ['Load: Del', 'delete the file (asks)'],
      ['Load: Tab', 'back to the format choice'], ['Load: Esc', 'cancel']]],
    ['The page', [['F12', 'this help'], ['Open, drop', 'put .qzx and .pcx files into C:\\QZX'],
      ['A file\'s name', 'download it'], ['Share', 'a link that holds the sheet'],
      ['Record', 'record the session (?record) and download it'],
      ['Closing the tab', 'asks first when work is unsaved or not stored']]],
  ];
  var canvas = Module.canvas;
  var help = document.getElementById('help');
  var page = 0, open = false, sawKey = false;

  function draw() {
    var p = pages[page];
    help.textContent = '';
    var title = document.createElement('h2');
    title.textContent = 'Help: ' + p[0];
    help.appendChild(title);
    var table = document.createElement('dl');
    p[1].forEach(function (line) {
      var dt = document.createElement('dt'), dd = document.createElement('dd');
      dt.textContent = line[0];
      dd.textContent = line[1];
      table.appendChild(dt);
      table.appendChild(dd);
    });
    help.appendChild(table);
    var hint = document.createElement('p');
    hint.textContent = '< > page ' + (page + 1) + '/' + pages.length + '   any other key: back';
    help.appendChild(hint);
  }

  function show(on) {
    open = on;
    help.hidden = !on;
    if (on) draw();
  }

  // Before the editor's own handler (on the canvas): F12 and the help's keys
  // never reach the PC.
  window.addEventListener('keydown', function (e) {
    if (e.target !== canvas) return;
    sawKey = true;
    if (!open && e.code !== 'F12') return;
    e.preventDefault();
    e.stopPropagation();
    if (!open) return show(true);
    if (e.code === 'ArrowRight' || e.code === 'PageDown') {
      page = (page + 1) % pages.length;
      draw();
    } else if (e.code === 'ArrowLeft' || e.code === 'PageUp') {
      page = (page + pages.length - 1) % pages.length;
      draw();
    } else if (!e.repeat) {
      show(false);
    }
  }, true);
  window.addEventListener('keyup', function (e) {
    if (e.target === canvas && (open || e.code === 'F12')) e.stopPropagation();
  }, true);
  help.addEventListener('mousedown', function (e) {
    e.preventDefault();
    show(false);
    canvas.focus();
  });

  var told = false;
  function noKeyboard() {
    if (told || sawKey) return;
    told = true;
    Module.qzxNote('QZX is used with a keyboard: connect one to draw (the arrows, Space and ' +
                   'letters are its controls; F12 lists them).');
  }
  canvas.addEventListener('touchstart', noKeyboard, { passive: true });
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches &&
      !matchMedia('(any-pointer: fine)').matches) {
    window.addEventListener('load', noKeyboard);
  }
})();

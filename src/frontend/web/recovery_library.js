// The recovery side of the page (recovery.h), linked into qzx.js: the stored
// copies (Module.qzxRecovery, recovery_pre.js) and the question asked over
// the canvas at the next load.
mergeInto(LibraryManager.library, {
  qzx_recovery_next: function (buf, cap, takenMs) {
    var c = Module.qzxRecovery.next();
    if (!c) return -1;
    var bytes = c.bytes instanceof Uint8Array ? c.bytes : new Uint8Array(c.bytes || []);
    // One far too long to be a copy is cut, and so refused as damaged.
    if (bytes.length > cap) bytes = bytes.subarray(0, cap);
    HEAPU8.set(bytes, buf);
    HEAPF64[takenMs >> 3] = c.taken;
    return bytes.length;
  },
  qzx_recovery_refuse: function (why) {
    Module.qzxRecovery.refuse(UTF8ToString(why));
  },
  qzx_recovery_forget: function () { Module.qzxRecovery.forget(); },
  qzx_recovery_put: function (bytes, n) {
    Module.qzxRecovery.put(HEAPU8.slice(bytes, bytes + n));
  },
  qzx_recovery_drop: function () { Module.qzxRecovery.drop(); },
  // "Recover the unsaved work of DATE TIME?": Recover (Enter, the default) or
  // Discard, which asks once more; Esc leaves it for another time. Keys go to
  // the question only, never to the editor.
  qzx_recovery_ask: function (takenMs) {
    return Asyncify.handleSleep(function (wakeUp) {
      var frame = document.getElementById('frame') || document.body;
      var when = new Date(takenMs);
      function two(n) { return (n < 10 ? '0' : '') + n; }
      var stamp = when.getFullYear() + '-' + two(when.getMonth() + 1) + '-' + two(when.getDate()) +
          ' ' + two(when.getHours()) + ':' + two(when.getMinutes()) + ':' + two(when.getSeconds());
      var box = document.createElement('div');
      box.id = 'recover';
      box.setAttribute('role', 'dialog');
      box.style.cssText = 'position:absolute;inset:0;display:flex;flex-direction:column;' +
          'align-items:center;justify-content:center;gap:12px;background:rgba(16,16,48,0.85);' +
          'color:#fff;font:16px sans-serif;text-align:center';
      var text = document.createElement('div');
      var buttons = document.createElement('div');
      buttons.style.cssText = 'display:flex;gap:16px';
      var first = document.createElement('button'), second = document.createElement('button');
      first.type = second.type = 'button';
      buttons.appendChild(first);
      buttons.appendChild(second);
      box.appendChild(text);
      box.appendChild(buttons);
      frame.appendChild(box);
      var confirming = false, secondChosen = false;
      function show() {
        text.textContent = confirming
            ? 'Delete the unsaved work of ' + stamp + '? It cannot be brought back.'
            : 'Recover the unsaved work of ' + stamp + '?';
        first.textContent = confirming ? 'Keep it' : 'Recover';
        second.textContent = confirming ? 'Delete' : 'Discard';
        (secondChosen ? second : first).focus();
      }
      function answer(a) {
        document.removeEventListener('keydown', onKey, true);
        box.remove();
        var canvas = document.getElementById('screen');
        if (canvas) canvas.focus();
        wakeUp(a);
      }
      function choose(isSecond) {
        if (!confirming) {
          if (!isSecond) return answer(1);
          confirming = true;
          secondChosen = false;
          return show();
        }
        if (isSecond) return answer(0);
        confirming = false;
        secondChosen = false;
        show();
      }
      function onKey(e) {
        e.preventDefault();
        e.stopPropagation();
        if (e.repeat) return;
        if (e.code === 'ArrowLeft' || e.code === 'ArrowRight' || e.code === 'Tab') {
          secondChosen = !secondChosen;
          show();
        } else if (e.code === 'Enter' || e.code === 'Space') {
          choose(secondChosen);
        } else if (e.code === 'KeyR' && !confirming) {
          answer(1);
        } else if (e.code === 'KeyD') {
          choose(true);
        } else if (e.code === 'Escape') {
          if (!confirming) return answer(2);
          confirming = false;
          secondChosen = false;
          show();
        }
      }
      first.addEventListener('click', function () { choose(false); });
      second.addEventListener('click', function () { choose(true); });
      document.addEventListener('keydown', onKey, true);
      show();
    });
  },
});

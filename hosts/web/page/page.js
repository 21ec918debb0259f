// The page around the editor: the canvas at a whole-number scale, the runs of the
// program (each a new module, Brickyard(), on the folder the last one left), the
// message line and the closing console. panel.js shows and manages the folder.
'use strict';

window.brickyard = (function () {
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', {alpha: false, desynchronized: true});
  var hint = document.getElementById('hint');
  var message = document.getElementById('message');
  var refreshes = 0;
  var program = null;  // the module of the current run
  var running = false;
  var changeListeners = [];

  // What the page shows and does, for people and for the browser test.
  var status = window.brickyardStatus = {
    started: false, presentations: 0, ended: false, console: '', restartable: false,
    restarts: 0, folder: [], libraryReport: '', stored: null,
    get keysWaiting() { return running ? program._BrickyardKeysWaiting() : 0; },
    get refreshes() { return refreshes; },
  };

  function folder() { return program && program.brickyardFolder; }

  // The message line: text, and a button that does something about it.
  function say(text, action) {
    message.textContent = text;
    if (action) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = action.label;
      button.addEventListener('click', action.run);
      message.appendChild(document.createTextNode(' '));
      message.appendChild(button);
    }
  }

  // The largest whole multiple of 640 x 480 device pixels that fits the window's width
  // and, when there is room beside the panel, its height.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var room = Math.max(0, window.innerHeight - 120);
    var scale = Math.max(1, Math.floor(Math.min((window.innerWidth - 16) * ratio / 640,
                                                room * ratio / 480)));
    canvas.style.width = (640 * scale / ratio) + 'px';
    canvas.style.height = (480 * scale / ratio) + 'px';
  }

  function showHint() {
    if (!running) return;
    hint.textContent = document.activeElement === canvas
        ? 'The editor has the keyboard.' : 'Click the picture to type into the editor.';
  }

  // One wake-up per display refresh for the program that waits for it. A hidden page
  // gets no refreshes: the program then moves on after its timeout.
  var waiter = null;
  function tick() {
    refreshes++;
    if (waiter) {
      var wake = waiter;
      waiter = null;
      wake();
    }
    window.requestAnimationFrame(tick);
  }
  window.requestAnimationFrame(tick);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden && waiter) {
      var wake = waiter;
      waiter = null;
      wake();
    }
  });

  // The hooks one run of the program calls (see main.cpp); those of a run that the page
  // has dropped do nothing, and its wait never ends.
  function pageFor(module) {
    var image = null;
    function current() { return module === program; }
    return {
      nextRefresh: function (timeoutMs) {
        return new Promise(function (resolve) {
          if (!current()) return;
          if (document.hidden) setTimeout(function () { if (current()) resolve(); }, timeoutMs);
          else waiter = resolve;
        });
      },
      // rgba: 640 x 480 RGBA bytes in the module's memory; the pixels that changed lie
      // in columns left..right - 1 of rows top..bottom - 1.
      present: function (buffer, rgba, left, top, right, bottom) {
        if (!current()) return;
        if (!image || image.data.buffer !== buffer || image.pointer !== rgba) {
          image = new ImageData(new Uint8ClampedArray(buffer, rgba, 640 * 480 * 4), 640, 480);
          image.pointer = rgba;
          left = top = 0;
          right = 640;
          bottom = 480;
        }
        if (bottom > top) context.putImageData(image, 0, 0, left, top, right - left, bottom - top);
        status.presentations++;
      },
      folderStored: function (error) {
        if (!current()) return;
        status.stored = !error;
        if (error) {
          say('The folder could not be stored in this browser (' + error + '). What changed since ' +
              'the last store lives on this page only until it is closed: use "Download all" to keep it.');
        }
      },
      // The text mode is back and the program has printed its farewell.
      programEnded: function (text) {
        if (!current()) return;
        running = false;
        status.ended = true;
        status.console = text;
        document.getElementById('console').textContent = text;
        document.getElementById('ended').hidden = false;
        hint.textContent = 'The editor has ended.';
        var again = document.getElementById('again');
        module.brickyardFolder.store(function () {
          status.restartable = true;
          again.disabled = false;
          again.focus();
        });
      },
    };
  }

  // A run of the program: on the folder the last run left (carry), or on the one the
  // browser kept (the first run of the page).
  function start(carry, readError) {
    var module = {
      canvas: canvas,
      brickyardCarry: carry,
      brickyardReadError: readError,
      print: function (text) { console.log(text); },
      printErr: function (text) { console.error(text); },
      onRuntimeInitialized: function () {
        running = true;
        status.started = true;
        status.ended = false;
        status.restartable = false;
        status.restarts++;
        document.getElementById('ended').hidden = true;
        document.getElementById('again').disabled = true;
        module.brickyardFolder.onChange(function () {
          if (module === program) changeListeners.forEach(function (listener) { listener(); });
        });
        changeListeners.forEach(function (listener) { listener(); });
        canvas.focus();
        showHint();
      },
      onAbort: function (what) {
        if (module !== program) return;
        running = false;
        hint.textContent = 'The editor stopped with an error: ' + what;
      },
    };
    module.brickyardPage = pageFor(module);
    program = module;
    Brickyard(module);
  }

  // Runs the program again on the folder as it is: it reads Bricks.lst and the bitmaps
  // afresh. The run on the screen is dropped, like Esc drops an unsaved level.
  function restart() {
    if (!program || !folder()) return false;
    if (running && !window.confirm('Restart the editor? The level on the screen is lost unless ' +
                                   'you saved it (Shift+F1), as when you press Esc.')) {
      return false;
    }
    say('');
    var carry = folder().snapshot();
    var readError = folder().status.readError;
    if (running) program._BrickyardLetGo();
    running = false;
    waiter = null;
    status.started = false;
    status.presentations = 0;
    start(carry, readError);
    return true;
  }

  document.getElementById('again').addEventListener('click', restart);
  canvas.addEventListener('mousedown', function () { canvas.focus(); });
  canvas.addEventListener('focus', showHint);
  canvas.addEventListener('blur', showHint);
  window.addEventListener('resize', fit);

  // A page opened from the disk (the page in one file) is its own offline copy: it
  // registers no service worker, which a file:// page could not have anyway.
  var fromFile = window.location.protocol === 'file:';
  if (!fromFile && 'serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('brickyard: no offline copy of the page:', error);
    });
  }

  fit();
  start(null);

  return {
    canvas: canvas,
    status: status,
    folder: folder,
    say: say,
    restart: restart,
    running: function () { return running; },
    // The canvas's pixels (RGBA) in a rectangle, for tests and tools.
    pixels: function (x, y, width, height) { return context.getImageData(x, y, width, height).data; },
    // Called after every change to the folder, by the editor or the page, once a burst.
    onFolderChange: function (listener) { changeListeners.push(listener); },
  };
})();

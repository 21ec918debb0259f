// The page around the editor: the canvas at a whole-number scale, the runs of the
// program (each a new module, Brickyard(), on the folder the last one left), the
// message line and the closing console, and which folder the editor uses: the one kept
// in this browser's storage or one on the disk (disk.js), remembered for the next visit.
// panel.js shows and manages the folder.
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
    where: null, diskName: null, persisted: null, fromFile: window.location.protocol === 'file:',
    // Where the designer is (the level watch, main.cpp): the status line's parts.
    unsaved: false, levelName: '', cursor: {x: 0, y: 0}, brush: 0, brickName: '', firstColumn: 0,
    typed: '', lastMessage: '', statusText: '', recovered: [],
    get keysWaiting() { return running ? program._BrickyardKeysWaiting() : 0; },
    get refreshes() { return refreshes; },
  };

  // The folder of the current run, once it is set up (a run still loading has none yet).
  function folder() { return program && program.brickyardReady ? program.brickyardFolder : null; }

  // ---- Unsaved work ----
  // The level on screen, while unsaved, is kept in this browser's storage at most a second
  // after each change (a draft): a tab that crashes or is killed loses at most that second,
  // and the next start keeps the draft as recovered-N.lvl in the folder.
  var DRAFT = 'brickyard-unsaved-level';
  var statusLine = document.getElementById('status');
  var lastGrid = null;
  var draftTimer = null;
  // False once this page knows its storage holds no draft: dropping it again is then a no-op
  // (the status changes at every cursor move).
  var draftMayExist = true;

  function bytesToBase64(bytes) {
    var binary = '';
    for (var i = 0; i < bytes.length; ++i) binary += String.fromCharCode(bytes[i]);
    return btoa(binary);
  }

  function base64ToBytes(text) {
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function writeDraft() {
    draftTimer = null;
    try {
      if (status.unsaved && lastGrid) {
        draftMayExist = true;
        localStorage.setItem(DRAFT, JSON.stringify({grid: bytesToBase64(lastGrid), level: status.levelName}));
      } else {
        localStorage.removeItem(DRAFT);
        draftMayExist = false;
      }
    } catch (error) {
      console.warn('brickyard: the unsaved level cannot be kept in this browser:', error);
      if (!draftRefused) {
        draftRefused = true;
        say('This browser refuses to keep a copy of the unsaved level (' + (error.name || error) + '): ' +
            'if the tab is closed or crashes before you save (Shift+F1), the level is lost.');
      }
    }
  }
  var draftRefused = false;

  function dropDraft() {
    if (draftTimer) clearTimeout(draftTimer);
    draftTimer = null;
    if (!draftMayExist) return;
    try {
      localStorage.removeItem(DRAFT);
      draftMayExist = false;
    } catch (error) {
      // storage refused: there is no draft either
    }
  }

  function showStatus() {
    statusLine.textContent = status.statusText;
    document.title = (status.levelName || 'new level') + (status.unsaved ? ' (unsaved)' : '') + ' — Brickyard';
  }

  // The lowest free recovered-N.lvl of the folder, or the file that holds the level already.
  function keepDraft(target) {
    var text;
    try {
      text = localStorage.getItem(DRAFT);
    } catch (error) {
      return Promise.resolve();
    }
    if (!text) return Promise.resolve();
    var draft, grid;
    try {
      draft = JSON.parse(text);
      grid = base64ToBytes(draft.grid);
    } catch (error) {
      dropDraft();
      return Promise.resolve();
    }
    if (grid.length !== 640) {
      dropDraft();
      return Promise.resolve();
    }
    var names = target.list().map(function (file) { return file.name; });
    var same = names.filter(function (name) {
      var bytes = target.read(name);
      if (bytes.length !== 640) return false;
      for (var i = 0; i < 640; ++i) if (bytes[i] !== grid[i]) return false;
      return true;
    });
    if (same.length > 0) {
      dropDraft();
      say('The level left unsaved when the page last closed is the same as ' + same[0] + ': it was not kept again.');
      return Promise.resolve();
    }
    var n = 1;
    while (names.indexOf('recovered-' + n + '.lvl') >= 0) ++n;
    var name = 'recovered-' + n + '.lvl';
    return target.write(name, grid).then(function () {
      dropDraft();
      status.recovered.push(name);
      say('The level left unsaved when the page last closed is kept as ' + name + '.');
      markRecovered(name);
    }, function (error) {
      say('The level left unsaved when the page last closed could not be kept in the folder (' +
          disk.describe(error) + '); it stays in this browser until the next start.');
    });
  }

  function markRecovered(name) {
    status.highlight = name;
    changeListeners.forEach(function (listener) { listener(); });
  }

  window.addEventListener('beforeunload', function (event) {
    if (!running || !status.unsaved) return undefined;
    writeDraft();
    event.preventDefault();
    event.returnValue = '';
    return '';
  });

  // The message line: text, and buttons that do something about it (an action or a list).
  function say(text, action) {
    message.textContent = text;
    [].concat(action || []).forEach(function (one) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = one.label;
      button.addEventListener('click', one.run);
      message.appendChild(document.createTextNode(' '));
      message.appendChild(button);
    });
  }

  // ---- Where the work lives ----

  var storageLine = document.getElementById('storage');
  var disk = window.brickyardDisk;
  var openButton = document.getElementById('open-folder');
  var storedButton = document.getElementById('use-stored');
  var refreshButton = document.getElementById('refresh-folder');

  function showWhere() {
    var text;
    if (status.where === 'disk') {
      text = 'Your work is in the folder ' + status.diskName + ' on your disk.';
    } else {
      text = 'Your work is in this browser\'s storage (' +
             (status.persisted ? 'kept' : 'may be cleared when space runs low') + ').';
      if (status.fromFile) {
        text += ' Every page this browser opens from a file shares that storage: ' +
                'use Download all to keep a copy of your work.';
      }
    }
    storageLine.textContent = text;
    openButton.textContent = status.where === 'disk' ? 'Open another folder…' : 'Open a folder…';
    storedButton.hidden = status.where !== 'disk';
    refreshButton.hidden = status.where !== 'disk';
  }

  function checkPersisted() {
    if (!navigator.storage || !navigator.storage.persisted) return;
    navigator.storage.persisted().then(function (kept) {
      status.persisted = kept;
      showWhere();
    }, function () {});
  }

  // The browser is asked once, at the first save, to keep the stored folder.
  var askedToKeep = false;
  function levelSaved() {
    if (askedToKeep || status.where === 'disk') return;
    askedToKeep = true;
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persist().then(function (kept) {
      status.persisted = kept;
      showWhere();
    }, function () {});
  }

  // The largest whole multiple of 640 x 480 device pixels that fits beside the panel (a
  // wide window) or above it, and the window's height; a window narrower than 640 pixels
  // (a phone) shows the screen smaller, to fit.
  var PANEL_WIDTH = 400;  // page.css: the panel's column in a wide window
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var wide = window.innerWidth >= 640 + PANEL_WIDTH + 48;
    var width = wide ? window.innerWidth - PANEL_WIDTH - 48 : window.innerWidth - 16;
    var height = Math.max(0, window.innerHeight - 150);
    var scale = Math.floor(Math.min(width * ratio / 640, height * ratio / 480));
    document.body.classList.toggle('wide', wide);
    if (scale >= 1) {
      canvas.style.width = (640 * scale / ratio) + 'px';
      canvas.style.height = (480 * scale / ratio) + 'px';
    } else {
      var cssWidth = Math.min(width, 640);
      canvas.style.width = cssWidth + 'px';
      canvas.style.height = (cssWidth * 3 / 4) + 'px';
    }
  }

  // A phone or tablet with no keyboard: the editor cannot be used, the panel can.
  var noKeyboard = window.matchMedia && window.matchMedia('(hover: none) and (pointer: coarse)').matches;
  function showHint() {
    if (!running) return;
    if (noKeyboard) {
      hint.textContent = 'The editor needs a keyboard. Without one (a phone or a tablet) you can still ' +
                         'manage the folder below: add bricks, download levels, take everything out.';
      hint.className = 'notice';
      return;
    }
    hint.textContent = document.activeElement === canvas
        ? 'The editor has the keyboard.' : 'Click the editor\'s screen to use the keys.';
  }

  // "How it works": shown on the first visit, closed and opened again by the user.
  var help = document.getElementById('help');
  var helpButton = document.getElementById('show-help');
  var HELP_SEEN = 'brickyard-help-seen';
  function showHelp(open) {
    help.hidden = !open;
    helpButton.setAttribute('aria-expanded', String(open));
    helpButton.textContent = open ? 'Hide how it works' : 'How it works';
    try {
      localStorage.setItem(HELP_SEEN, '1');
    } catch (error) {
      // storage refused: the help shows at every visit
    }
    fit();
  }
  helpButton.addEventListener('click', function () { showHelp(help.hidden); });
  document.getElementById('close-help').addEventListener('click', function () {
    showHelp(false);
    helpButton.focus();
  });
  try {
    if (!localStorage.getItem(HELP_SEEN)) showHelp(true);
  } catch (error) {
    showHelp(true);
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
      levelSaved: function () { if (current()) levelSaved(); },
      // The level watch's status changed (main.cpp): the status line, the title, the draft.
      statusChanged: function (now) {
        if (!current()) return;
        status.unsaved = now.unsaved;
        status.levelName = now.levelName;
        status.cursor = now.cursor;
        status.brush = now.brush;
        status.brickName = now.brickName;
        status.firstColumn = now.firstColumn;
        status.typed = now.typed;
        status.lastMessage = now.message;
        status.statusText = now.text;
        lastGrid = now.grid;
        showStatus();
        if (!status.unsaved) dropDraft();
        else if (!draftTimer) draftTimer = setTimeout(writeDraft, 500);
      },
      // The editor ended (or is dropped) with the level kept, or nothing to keep.
      levelKept: function (kept) {
        if (!current()) return;
        if (kept.outcome === 'nothing') return;
        dropDraft();
        if (kept.outcome === 'written') {
          status.recovered.push(kept.name);
          var target = module.brickyardFolder;
          // A disk folder gets the file too; the stored folder stores it with the rest.
          if (target.disk) {
            var where = target.disk.name;
            pendingKeep = target.write(kept.name, target.read(kept.name)).catch(function (error) {
              say('The unsaved level could not be written to the folder ' + where + ' (' +
                  disk.describe(error) + '): use "Download all" to keep it.');
            });
          }
          markRecovered(kept.name);
        }
        say(kept.text.charAt(0).toUpperCase() + kept.text.slice(1) + '.');
      },
      // A file the disk folder would not take (a save: the editor says "Save Failed").
      diskRefused: function (name, why) {
        if (!current()) return;
        say(name + ' could not be written to the folder ' + status.diskName + ' (' + why + '). ' +
            'The file there stays as it was, and a level stays on the screen: save it again, ' +
            'under another name, or use "Download all".');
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
  var firstRun = true;
  function start(carry, readError, diskFolder) {
    status.where = diskFolder ? 'disk' : 'stored';
    status.diskName = diskFolder ? diskFolder.name : null;
    showWhere();
    var recoverDraft = firstRun;
    firstRun = false;
    var module = {
      canvas: canvas,
      arguments: [diskFolder ? diskFolder.name : 'the browser\'s folder'],
      brickyardCarry: carry,
      brickyardReadError: readError,
      brickyardDisk: diskFolder || null,
      print: function (text) { console.log(text); },
      printErr: function (text) { console.error(text); },
      onRuntimeInitialized: function () {
        module.brickyardReady = true;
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
        if (recoverDraft) keepDraft(module.brickyardFolder);
        canvas.focus({preventScroll: true});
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

  var LOSE_LEVEL = 'An unsaved level on the screen is kept in the folder as recovered-N.lvl.';

  // Drops the run on the screen (like Esc drops an unsaved level) for a new one.
  function replaceRun(carry, readError, diskFolder) {
    if (program && running) {
      keepFromPage();
      program._BrickyardLetGo();
    }
    status.unsaved = false;
    running = false;
    waiter = null;
    status.started = false;
    status.presentations = 0;
    start(carry, readError, diskFolder);
  }

  // Runs the program again on the folder as it is: it reads Bricks.lst and the bitmaps
  // afresh (a disk folder's files from the disk).
  function restart() {
    if (!program || !folder()) return false;
    if (running && !window.confirm('Restart the editor? ' + LOSE_LEVEL)) return false;
    say('');
    var current = folder();
    keepLevel().then(function () {
      if (current.disk) openDisk(current.disk.handle);
      else replaceRun(current.snapshot(), current.status.readError);
    });
    return true;
  }

  // Before the run on the screen is dropped: its unsaved level kept as recovered-N.lvl
  // (on the disk too, for a disk folder), as when the editor ends.
  var pendingKeep = null;  // a kept level on its way to the disk
  function keepFromPage() {
    var target = program.brickyardFolder;
    target.callFromPage = true;
    try {
      program._BrickyardKeepLevel();
    } finally {
      target.callFromPage = false;
    }
  }
  function keepLevel() {
    if (program && running) keepFromPage();
    var done = pendingKeep || Promise.resolve();
    pendingKeep = null;
    return done;
  }

  // A run on a disk folder the browser allows: its files read, its handle remembered.
  function openDisk(handle) {
    return keepLevel().then(function () { return disk.readAll(handle); }).then(function (read) {
      return disk.remember(handle).catch(function (error) {
        console.warn('brickyard: the folder cannot be remembered:', error);
      }).then(function () {
        replaceRun(read.files, null, {handle: handle, name: handle.name, skipped: read.skipped});
      });
    }, function (error) {
      say('The folder ' + handle.name + ' could not be read (' + disk.describe(error) + '). ' +
          (program ? 'The editor keeps the folder it had.' : ''), program ? null : storedAction());
      if (!program) showWhere();
    });
  }

  function storedAction() {
    return {label: 'Use this browser\'s storage', run: function () {
      disk.forget().catch(function () {}).then(function () {
        say('');
        replaceRun(null);
      });
    }};
  }

  // After a reload: the remembered disk folder again, once the browser allows it; the
  // page asks with one click, and starts on no other folder unless the user says so.
  function offerReopen(handle, refusedBefore) {
    hint.textContent = '';
    status.where = 'waiting';
    status.diskName = handle.name;
    storageLine.textContent = 'Your work is in the folder ' + handle.name + ' on your disk, which the ' +
                              'browser lets this page open again only when you say so.';
    say((refusedBefore ? 'The browser did not allow the folder ' + handle.name + '. '
                       : 'Reopen your folder ' + handle.name + '? ') +
        'The editor starts once you choose.', [
      {label: 'Reopen ' + handle.name, run: function () {
        disk.permission(handle, true).then(function (state) {
          if (state !== 'granted') {
            offerReopen(handle, true);
            return;
          }
          say('');
          openDisk(handle);
        }, function () { offerReopen(handle, true); });
      }},
      storedAction(),
    ]);
  }

  function boot() {
    if (!disk.available) {
      start(null);
      return;
    }
    disk.remembered().then(function (handle) {
      if (!handle) {
        start(null);
        return null;
      }
      return disk.permission(handle, false).then(function (state) {
        if (state === 'granted') openDisk(handle);
        else offerReopen(handle, false);
      });
    }).catch(function (error) {
      console.warn('brickyard: the remembered folder:', error);
      say('The folder of your last visit could not be found again (' + disk.describe(error) + ').',
          storedAction());
    });
  }

  if (disk.available) {
    openButton.hidden = false;
    openButton.addEventListener('click', function () {
      disk.pick().then(function (handle) {
        if (!handle) return null;
        return disk.permission(handle, true).then(function (state) {
          if (state !== 'granted') {
            say('The browser did not allow the folder ' + handle.name + ': the editor keeps the folder it had.');
            return null;
          }
          if (running && !window.confirm('Open the folder ' + handle.name + '? ' + LOSE_LEVEL)) return null;
          say('');
          return openDisk(handle);
        });
      }).catch(function (error) {
        say('No folder was opened (' + disk.describe(error) + ').');
      });
    });
  } else {
    var note = document.getElementById('disk-note');
    note.hidden = false;
    note.textContent = 'This browser cannot open a folder on your disk (it lacks the File System ' +
                       'Access API, which Chrome and Edge have), so the work stays in its storage.';
  }
  storedButton.addEventListener('click', function () {
    if (running && !window.confirm('Use the folder in this browser\'s storage? ' + LOSE_LEVEL)) return;
    disk.forget().catch(function () {}).then(function () {
      say('');
      replaceRun(null);
    });
  });
  refreshButton.addEventListener('click', function () {
    if (!folder()) return;
    folder().refresh().then(function () {
      say('The folder ' + status.diskName + ' as it is on the disk now. ' +
          'Restart the editor to use changed bricks.', {label: 'Restart the editor', run: restart});
    }, function (error) {
      say('The folder ' + status.diskName + ' could not be read (' + disk.describe(error) + '). The files ' +
          'stay on this page: use "Download all" to keep them, or open another folder.');
    });
  });

  document.getElementById('again').addEventListener('click', restart);
  canvas.addEventListener('mousedown', function () { canvas.focus({preventScroll: true}); });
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
  checkPersisted();
  boot();

  return {
    canvas: canvas,
    status: status,
    folder: folder,
    say: say,
    restart: restart,
    openDisk: openDisk,
    running: function () { return running; },
    // The level on screen as the level watch last read it (640 bytes), for tests and tools.
    grid: function () { return lastGrid ? Array.from(lastGrid) : null; },
    // The canvas's pixels (RGBA) in a rectangle, for tests and tools.
    pixels: function (x, y, width, height) { return context.getImageData(x, y, width, height).data; },
    // Called after every change to the folder, by the editor or the page, once a burst.
    onFolderChange: function (listener) { changeListeners.push(listener); },
  };
})();

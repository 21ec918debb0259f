// The page around the editor: the canvas at a whole-number scale, the level buttons,
// the closing console. The program (brickyard.js) calls into Module.brickyardPage.
'use strict';

(function () {
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', {alpha: false});
  var hint = document.getElementById('hint');
  var message = document.getElementById('message');
  var levels = document.getElementById('levels');
  var fileInput = document.getElementById('file');
  var refreshes = 0;
  var running = false;

  // What the page shows and does, for people and for the browser test.
  var status = window.brickyardStatus = {
    started: false, presentations: 0, ended: false, console: '', restartable: false,
    get keysWaiting() { return running ? Module._BrickyardKeysWaiting() : 0; },
    get refreshes() { return refreshes; },
  };

  function folder() { return Module.brickyardFolder; }

  function say(text) { message.textContent = text; }

  // The largest whole multiple of 640 x 480 device pixels that fits the window.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var free = document.body.clientHeight - canvas.parentElement.offsetHeight;
    var room = Math.max(0, window.innerHeight - Math.max(0, free) - 16);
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

  function listLevels() {
    if (!folder() || !status.started) return;
    var chosen = levels.value;
    var names = folder().levels();
    levels.textContent = '';
    names.forEach(function (name) {
      var option = document.createElement('option');
      option.value = option.textContent = name;
      levels.appendChild(option);
    });
    if (names.indexOf(chosen) >= 0) levels.value = chosen;
    document.getElementById('download').disabled = names.length === 0;
  }

  function tick() {
    refreshes++;
    window.requestAnimationFrame(tick);
  }
  window.requestAnimationFrame(tick);

  // A name the editor's prompt can take: 30 characters of 33..126, no folder part.
  function promptName(name) {
    var clean = name.replace(/[^\x21-\x7e]|[\/\\]/g, '_').slice(-30);
    return clean === '.' || clean === '..' || clean === '' ? 'level.lvl' : clean;
  }

  function upload(file) {
    file.arrayBuffer().then(function (buffer) {
      if (buffer.byteLength !== 640) {
        say(file.name + ' is ' + buffer.byteLength + ' bytes long; a level file has exactly 640.');
        return;
      }
      var name = promptName(file.name);
      if (folder().exists(name) && folder().size(name) !== 640) {
        say('The folder has a file named ' + name + ' that is not a level; rename the upload first.');
        return;
      }
      folder().write(name, new Uint8Array(buffer));
      listLevels();
      levels.value = name;
      say('Uploaded as ' + name + ': press Shift+F2, type ' + name + ' and Enter to load it.');
    }).catch(function (error) {
      say('Could not read ' + file.name + ': ' + error);
    }).finally(function () {
      canvas.focus();
    });
  }

  function download() {
    var name = levels.value;
    if (!name) return;
    var url = URL.createObjectURL(new Blob([folder().read(name)], {type: 'application/octet-stream'}));
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    canvas.focus();
  }

  document.getElementById('download').addEventListener('click', download);
  levels.addEventListener('change', function () { canvas.focus(); });
  document.getElementById('upload').addEventListener('click', function () { fileInput.click(); });
  fileInput.addEventListener('change', function () {
    if (fileInput.files.length > 0) upload(fileInput.files[0]);
    fileInput.value = '';
  });
  document.getElementById('again').addEventListener('click', function () { window.location.reload(); });
  canvas.addEventListener('mousedown', function () { canvas.focus(); });
  canvas.addEventListener('focus', showHint);
  canvas.addEventListener('blur', showHint);
  window.addEventListener('resize', fit);

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    onRuntimeInitialized: function () {
      running = status.started = true;
      listLevels();
      canvas.focus();
      showHint();
    },
    onAbort: function (what) {
      running = false;
      hint.textContent = 'The editor stopped with an error: ' + what;
    },
    brickyardPage: {
      refreshCount: function () { return refreshes; },
      // The picture of a finished presentation, 640 x 480 RGBA bytes in the module's memory.
      present: function (rgba) {
        context.putImageData(new ImageData(rgba, 640, 480), 0, 0);
        status.presentations++;
        folder().saveIfChanged();
      },
      folderSaved: function () {
        listLevels();
        var error = folder().status.lastError;
        if (error) say('Saving the folder in this browser failed: ' + error);
      },
      // The text mode is back and the program has printed its farewell.
      programEnded: function (text) {
        running = false;
        status.ended = true;
        status.console = text;
        document.getElementById('console').textContent = text;
        document.getElementById('ended').hidden = false;
        hint.textContent = 'The editor has ended.';
        var again = document.getElementById('again');
        folder().save(function () {
          status.restartable = true;
          again.disabled = false;
          again.focus();
        });
      },
    },
  };

  fit();
})();

// The folder panel: every file of the editor's folder with what it is to the editor,
// Download and Delete for each; adding files (chooser or drop: bitmaps, Bricks.lst,
// levels, PNG pictures, .zip archives); the whole folder out as one .zip; the shipped
// samples back; and the library report, which is the level tool's check itself
// (brickyard-check.js) run on a copy of the folder after every change, with the pictures
// of the library and the levels that the same module draws there.
//
// A batch of added files goes in whole or not at all: a file that cannot be read, a
// picture that is no brick, an archive that is corrupt or over the limits, a clash of
// names or a declined replacement leaves the folder as it was, and the message line
// says which file and why.
'use strict';

(function () {
  var page = window.brickyard;
  var status = page.status;
  var table = document.getElementById('folder');
  var report = document.getElementById('library-report');
  var addInput = document.getElementById('add-files');
  var dropZone = document.getElementById('drop-zone');
  var LEVEL_BYTES = 640;
  var LIST = 'Bricks.lst';
  // Against hostile archives.
  var MAX_ENTRIES = 1000;
  var MAX_FILE_BYTES = 4 * 1024 * 1024;
  var MAX_TOTAL_BYTES = 64 * 1024 * 1024;
  var listed = [];  // the names Bricks.lst holds, as the list reader reads them
  var checked = null;  // the check's JSON report on the folder as it was last checked
  // The module's pictures of the folder as it was last checked: each loaded brick as the
  // editor shows it (a canvas, by code), each level as brickyard-level render draws it.
  var editorBricks = [];
  var levelPictures = {};  // name -> {bytes (the level's), url (its PNG)}

  function folder() { return page.folder(); }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function byteSize(count) {
    if (count < 10240) return count + '\u00a0bytes';
    if (count < 10 * 1024 * 1024) return Math.round(count / 1024) + '\u00a0KiB';
    return Math.round(count / 1024 / 1024) + '\u00a0MiB';
  }

  function quoted(names) {
    var shown = names.slice(0, 5).join(', ');
    return names.length > 5 ? shown + ' and ' + (names.length - 5) + ' more' : shown;
  }

  // ---- What each file is to the editor ----

  function isBrickName(name) {
    return /\.bmp$/i.test(name) || listed.indexOf(name) >= 0;
  }

  // {kind, what} of a file from its name, size and first 54 bytes: kind for the test
  // contract, what for people. The loader takes a brick
  // as tall when byte 22 (the height's low byte) is not 16, and reads pixels from byte 54.
  function describe(name, size, bytes) {
    if (name === LIST) return {kind: 'list', what: 'the brick list'};
    if (size === LEVEL_BYTES) return {kind: 'level', what: 'a level'};
    if (!isBrickName(name)) return {kind: 'other', what: 'not used by the editor'};
    var tall = bytes.length > 22 && bytes[22] !== 16;
    var what = tall ? 'a tall brick (32\u00a0×\u00a032)' : 'a normal brick (32\u00a0×\u00a016)';
    var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    var bmp = bytes.length >= 54 && bytes[0] === 0x42 && bytes[1] === 0x4D &&
              view.getInt32(18, true) === 32 && view.getUint16(28, true) === 24;
    if (!bmp) what += ': not a 32-wide 24-bit BMP';
    else if (size < 54 + 3 * 32 * (tall ? 32 : 16)) what += ': shorter than the loader reads';
    return {kind: tall ? 'tall' : 'brick', what: what};
  }

  function download(name, bytes, type) {
    var url = URL.createObjectURL(new Blob([bytes], {type: type || 'application/octet-stream'}));
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  }

  function brickCanvas(rows) {
    var canvas = document.createElement('canvas');
    canvas.width = 32;
    canvas.height = rows;
    canvas.className = 'brick';
    canvas.setAttribute('aria-hidden', 'true');
    return canvas;
  }

  // The bricks the module read back from the editor's screen: bricks.rgb holds them in code
  // order, 32 pixels wide, as many rows as bricks.txt gives each.
  function editorBrickPictures(heights, pixels) {
    var at = 0;
    return heights.map(function (rows) {
      var canvas = brickCanvas(rows);
      var context = canvas.getContext('2d');
      var image = context.createImageData(32, rows);
      for (var i = 0; i < 32 * rows; ++i, at += 3) {
        image.data[4 * i] = pixels[at];
        image.data[4 * i + 1] = pixels[at + 1];
        image.data[4 * i + 2] = pixels[at + 2];
        image.data[4 * i + 3] = 255;
      }
      context.putImageData(image, 0, 0);
      return canvas;
    });
  }

  // A brick the list does not name, which the editor does not load: its file's own pixels
  // (the loader's first row at the top); null for a file that is no 32-wide 24-bit BMP.
  function brickPicture(bytes) {
    if (bytes.length < 54 || bytes[0] !== 0x42 || bytes[1] !== 0x4D) return null;
    var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    var rows = bytes[22] !== 16 ? 32 : 16;
    if (view.getInt32(18, true) !== 32 || view.getUint16(28, true) !== 24) return null;
    var at = view.getUint32(10, true);
    if (bytes.length < at + 32 * 3 * rows) return null;
    var canvas = brickCanvas(rows);
    var context = canvas.getContext('2d');
    var image = context.createImageData(32, rows);
    for (var i = 0; i < 32 * rows; ++i) {
      image.data[4 * i] = bytes[at + 3 * i + 2];
      image.data[4 * i + 1] = bytes[at + 3 * i + 1];
      image.data[4 * i + 2] = bytes[at + 3 * i];
      image.data[4 * i + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    return canvas;
  }

  // A level's picture as brickyard-level render draws it (1024 x 320), shown at 1/4; none
  // while the module has not drawn the level's present bytes.
  function levelPicture(name, bytes) {
    var known = levelPictures[name];
    if (!known || !sameBytes(known.bytes, bytes)) return null;
    var image = document.createElement('img');
    image.className = 'level';
    image.width = 1024;
    image.height = 320;
    image.alt = '';
    image.src = known.url;
    return image;
  }

  // What the check found about the brick of a code: {defects, warnings}, in its own words.
  function findings(code) {
    function about(list) {
      return (list || []).filter(function (finding) { return finding.code === code; });
    }
    if (!checked || checked.status === 2) return {defects: [], warnings: []};
    return {defects: about(checked.defects), warnings: about(checked.warnings)};
  }

  function section(title, note) {
    var part = document.createElement('section');
    part.className = 'part';
    var heading = document.createElement('h3');
    heading.textContent = title;
    part.appendChild(heading);
    if (note) {
      var line = document.createElement('p');
      line.className = 'note';
      line.textContent = note;
      part.appendChild(line);
    }
    table.appendChild(part);
    return part;
  }

  // One row of the panel: a file of the folder (data-name, with Download and Delete), or a
  // name Bricks.lst holds that no file answers (data-missing).
  function fileRow(part, file, facts, code, rows) {
    var row = document.createElement('div');
    row.className = 'row';
    if (file) {
      row.dataset.name = file.name;
      row.dataset.kind = facts.kind;
      rows.push({name: file.name, size: file.size, kind: facts.kind});
      if (status.recovered.indexOf(file.name) >= 0) row.classList.add('recovered');
    } else {
      row.dataset.missing = facts.name;
      row.classList.add('missing');
    }
    if (facts.mark) row.classList.add(facts.mark);
    if (code) row.dataset.code = code;
    var picture = document.createElement('span');
    picture.className = 'picture';
    if (facts.picture) picture.appendChild(facts.picture);
    else if (facts.mark === 'unfit') {
      picture.className += ' unloaded';
      picture.textContent = 'no room';
    }
    row.appendChild(picture);
    var name = document.createElement('span');
    name.className = 'name';
    name.textContent = (code ? code + '  ' : '') + (file ? file.name : facts.name);
    row.appendChild(name);
    var what = document.createElement('span');
    what.className = 'what';
    what.textContent = facts.what + (file ? ' · ' + byteSize(file.size) : '');
    (facts.problems || []).forEach(function (problem) {
      var line = document.createElement('span');
      line.className = 'problem';
      line.textContent = problem;
      what.appendChild(line);
    });
    row.appendChild(what);
    if (file) {
      var actions = document.createElement('span');
      actions.className = 'actions';
      [['download', 'Download'], ['delete', 'Delete']].forEach(function (pair) {
        var button = document.createElement('button');
        button.type = 'button';
        button.className = pair[0];
        button.textContent = pair[1];
        button.setAttribute('aria-label', pair[1] + ' ' + file.name);
        actions.appendChild(button);
      });
      row.appendChild(actions);
    }
    part.appendChild(row);
  }

  // The folder in sections: the library in Bricks.lst's order (each brick with its code and
  // picture, missing ones marked), the levels, the bricks the list does not name, the rest.
  function render() {
    if (!folder()) return;
    var files = folder().list();
    var byName = {};
    files.forEach(function (file) { byName[file.name] = file; });
    var rows = [];
    table.textContent = '';
    var shown = {};
    function facts(file) {
      var head = folder().head(file.name, 54);
      var described = describe(file.name, file.size, head);
      if (described.kind === 'brick' || described.kind === 'tall') described.picture = brickPicture(folder().read(file.name));
      return described;
    }
    // A brick of the list: the editor's own picture of its code, and what the check says
    // of it; one that does not fit has no picture, the editor leaves it out.
    function listedFacts(file, code) {
      var described = file ? describe(file.name, file.size, folder().head(file.name, 54))
                           : {name: listed[code - 1], mark: 'missing',
                              what: 'missing: no file of this name in the folder; the editor shows a blank brick'};
      var said = findings(code);
      var unfit = said.defects.some(function (finding) { return finding.kind === 'no-room'; });
      if (unfit) described.mark = 'unfit';
      else if (!described.mark && said.defects.length > 0) described.mark = 'otherwise';
      described.problems = said.defects.concat(said.warnings)
        .filter(function (finding) { return finding.kind !== 'missing'; })
        .map(function (finding) { return finding.message; });
      var shown = unfit ? null : editorBricks[code - 1];
      if (shown) described.picture = shown;
      return described;
    }

    var library = section('The library', listed.length > 0
        ? 'The bricks in Bricks.lst order: a brick\'s code is its place in the list.'
        : 'No Bricks.lst names any brick: the editor starts with the eraser only.');
    if (byName[LIST]) {
      fileRow(library, byName[LIST], describe(LIST, byName[LIST].size, []), 0, rows);
      shown[LIST] = true;
    }
    listed.forEach(function (name, i) {
      if (byName[name] && !shown[name]) {
        fileRow(library, byName[name], listedFacts(byName[name], i + 1), i + 1, rows);
        shown[name] = true;
      } else if (!byName[name]) {
        fileRow(library, null, listedFacts(null, i + 1), i + 1, rows);
      }
    });

    var levels = files.filter(function (file) { return !shown[file.name] && file.size === LEVEL_BYTES; });
    if (levels.length > 0) {
      var levelPart = section('Levels', 'Shift+F2 loads a level by its name. Each is pictured as ' +
                              'brickyard-level render draws it with this library.');
      levels.forEach(function (file) {
        var described = describe(file.name, file.size, folder().head(file.name, 54));
        described.picture = levelPicture(file.name, folder().read(file.name));
        described.mark = 'level';
        fileRow(levelPart, file, described, 0, rows);
        shown[file.name] = true;
      });
    }
    var unlisted = files.filter(function (file) { return !shown[file.name] && isBrickName(file.name); });
    if (unlisted.length > 0) {
      var unlistedPart = section('Bricks not in Bricks.lst (' + unlisted.length + ')',
                                 'The editor does not load these until Bricks.lst names them: ' +
                                 'each is pictured from its file\'s own pixels.');
      unlisted.forEach(function (file) {
        fileRow(unlistedPart, file, facts(file), 0, rows);
        shown[file.name] = true;
      });
    }
    var others = files.filter(function (file) { return !shown[file.name]; });
    var skipped = folder().disk ? folder().disk.skipped || [] : [];
    if (others.length > 0 || skipped.length > 0) {
      var otherPart = section('Other files', 'Not used by the editor.');
      others.forEach(function (file) { fileRow(otherPart, file, {kind: 'other', what: 'not used by the editor'}, 0, rows); });
      // What a disk folder holds that the editor cannot: shown, left alone on the disk.
      skipped.forEach(function (entry) {
        var row = document.createElement('div');
        row.className = 'row';
        row.dataset.name = entry.name;
        row.dataset.kind = 'left-alone';
        rows.push({name: entry.name, size: null, kind: 'left-alone'});
        ['picture', 'name', 'what'].forEach(function (part) {
          var cell = document.createElement('span');
          cell.className = part;
          cell.textContent = part === 'name' ? entry.name : part === 'what' ? entry.why : '';
          row.appendChild(cell);
        });
        otherPart.appendChild(row);
      });
    }
    status.folder = rows;
    document.getElementById('download-all').disabled = files.length === 0;
  }

  table.addEventListener('click', function (event) {
    var button = event.target.closest('button');
    var row = event.target.closest('[data-name]');
    if (!button || !row || !folder()) return;
    var name = row.dataset.name;
    if (!folder().exists(name)) return;
    if (button.classList.contains('download')) {
      download(name, folder().read(name));
    } else if (button.classList.contains('delete')) {
      if (!window.confirm('Delete ' + name + ' from the folder? It cannot be brought back ' +
                          'unless you downloaded it.')) {
        return;
      }
      var libraryFile = name === LIST || listed.indexOf(name) >= 0;
      folder().remove(name).then(function () {
        page.say('Deleted ' + name + '.' + (libraryFile ? ' ' + RESTART_NOTE : ''),
                 libraryFile ? RESTART_ACTION : null);
      }, function (error) {
        page.say(name + ' was not deleted: ' + window.brickyardDisk.describe(error) + '.');
      });
    }
  });

  // ---- The library report ----

  // The check on a copy of the folder: {text, names, json, bricks, levels}, the report as
  // people read it and as brickyard-level check --json gives it, and the module's pictures
  // (one run for the library and every level).
  function runCheck(files) {
    var tool = window.brickyardTool;
    var levels = Object.keys(files).filter(function (name) {
      return files[name].length === LEVEL_BYTES && name !== LIST;
    });
    // Pictures that could not be drawn leave the rows without them, not the report.
    var drawing = tool.run(files, ['pictures'].concat(levels)).catch(function (error) {
      console.warn('The panel\'s pictures were not drawn: ' + error.message);
      return {read: function () { return null; }};
    });
    return Promise.all([tool.run(files, []), tool.run(files, ['json']), drawing]).then(function (results) {
      var names = [];
      var bytes = results[0].read('/names');
      if (bytes) names = new TextDecoder().decode(bytes).split('\n').filter(function (name) { return name !== ''; });
      var json = null;
      try {
        json = JSON.parse(results[1].text);
      } catch (error) {
        json = null;
      }
      var drawn = results[2];
      var heights = drawn.read('/pictures/bricks.txt');
      var pixels = drawn.read('/pictures/bricks.rgb');
      var bricks = heights && pixels ? editorBrickPictures(new TextDecoder().decode(heights).split('\n')
        .filter(function (line) { return line !== ''; }).map(Number), pixels) : [];
      var pictured = {};
      levels.forEach(function (name, k) {
        var png = drawn.read('/pictures/' + k + '.png');
        if (png) pictured[name] = {bytes: files[name], url: URL.createObjectURL(new Blob([png], {type: 'image/png'}))};
      });
      return {text: results[0].text, names: names, json: json, bricks: bricks, levels: pictured};
    });
  }

  function keepPictures(result) {
    Object.keys(levelPictures).forEach(function (name) { URL.revokeObjectURL(levelPictures[name].url); });
    editorBricks = result.bricks;
    levelPictures = result.levels;
  }

  // The tool's report, its first line naming the folder as the page does: the tool names
  // the folder it was run in, here the copy of the editor's folder (".").
  function shownReport(text) {
    return text.replace(/^Bricks\.lst in \.:/, 'Bricks.lst in the editor\'s folder:');
  }

  // The check's report in one line and its problems in plain words, each naming the file.
  var summaryLine = document.getElementById('check-summary');
  var problemList = document.getElementById('check-problems');
  function plural(count, one, many) {
    return count + ' ' + (count === 1 ? one : many);
  }
  function summarize(report) {
    var problems = [];
    var line;
    if (!report) {
      line = 'The library check did not run.';
    } else if (report.status === 2) {
      line = /no Bricks\.lst/.test(report.error || '') ?
          'No Bricks.lst in the folder: the editor starts with no bricks.' :
          'The library could not be checked: ' + report.error + '.';
    } else {
      var counts = report.counts;
      // Problems are the check's defects, counted as brickyard-level check and the desktop
      // window count them; its warnings follow as notes.
      var said = function (finding) {
        var about = finding.code !== null ? finding.names[0] + ' (code ' + finding.code + ')' :
                    'Bricks.lst, line ' + finding.line;
        return about + ': ' + finding.message + '.';
      };
      var defects = report.defects || [];
      defects.forEach(function (defect) { problems.push(said(defect)); });
      (report.warnings || []).forEach(function (warning) { problems.push('Note: ' + said(warning)); });
      line = plural(counts.loaded, 'brick', 'bricks') +
             ', ' + report.palette.claimed + ' of ' + report.palette.entries + ' colours' +
             (counts.missing === 0 ? ', nothing missing' : ', ' + counts.missing + ' missing');
      if (defects.length > 0) line += ', ' + plural(defects.length, 'problem', 'problems');
    }
    summaryLine.textContent = line;
    status.checkSummary = line;
    problemList.textContent = '';
    problems.forEach(function (problem) {
      var item = document.createElement('li');
      item.textContent = problem;
      problemList.appendChild(item);
    });
  }

  var checking = false, checkAgain = false;
  function refreshReport() {
    if (!folder()) return;
    if (checking) {
      checkAgain = true;
      return;
    }
    checking = true;
    checkAgain = false;
    runCheck(folder().snapshot()).then(function (result) {
      listed = result.names;
      checked = result.json;
      keepPictures(result);
      report.textContent = shownReport(result.text);
      status.libraryReport = result.text;
      summarize(result.json);
    }, function (error) {
      checked = null;
      report.textContent = 'The library check did not run: ' + error.message;
      status.libraryReport = '';
      summarize(null);
    }).then(function () {
      checking = false;
      render();
      if (checkAgain) refreshReport();
      else status.reportedChanges = status.folderChanges;
    });
  }

  status.folderChanges = 0;
  status.reportedChanges = -1;
  page.onFolderChange(function () {
    status.folderChanges++;
    render();
    refreshReport();
  });

  // ---- Adding files ----

  var RESTART_NOTE = 'The editor reads the brick library when it starts: restart it to use the change.';
  var RESTART_ACTION = {label: 'Restart the editor', run: function () { page.restart(); }};

  function refused(why) {
    var error = new Error(why);
    error.refusal = true;
    return error;
  }

  // The last component of a path from a folder drop or an archive: the folder is flat.
  function baseName(path) {
    var parts = path.split('/');
    return parts[parts.length - 1];
  }

  function readFile(file) {
    return file.arrayBuffer().then(function (buffer) {
      return new Uint8Array(buffer);
    }, function (error) {
      throw refused(file.name + ' could not be read (' + (error.message || error.name || error) + ')');
    });
  }

  // An archive's files, within the limits, or a refusal of the whole archive.
  function unpack(name, bytes) {
    var entries = 0, total = 0, declared = {};
    var files;
    try {
      files = fflate.unzipSync(bytes, {
        filter: function (entry) {
          if (++entries > MAX_ENTRIES) {
            throw refused(name + ' holds more than ' + MAX_ENTRIES + ' entries');
          }
          if (/\/$/.test(entry.name)) return false;  // a folder
          if (entry.originalSize > MAX_FILE_BYTES) {
            throw refused(name + ': ' + entry.name + ' would be larger than 4 MiB');
          }
          total += entry.originalSize;
          if (total > MAX_TOTAL_BYTES) throw refused(name + ' would expand to more than 64 MiB');
          declared[entry.name] = entry.originalSize;
          return true;
        },
      });
    } catch (error) {
      if (error.refusal) throw error;
      throw refused(name + ' is not a readable .zip archive (' + (error.message || error) + ')');
    }
    return Object.keys(files).map(function (path) {
      if (files[path].length !== declared[path]) {
        throw refused(name + ' is damaged: ' + path + ' is not the size its entry gives');
      }
      return {name: baseName(path), bytes: files[path], from: name + ': ' + path};
    });
  }

  // Every file of a batch as it will go into the folder: [{name, bytes, from}].
  function expand(picked) {
    return Promise.all(picked.map(function (item) {
      return readFile(item.file).then(function (bytes) {
        var name = baseName(item.name);
        if (/\.zip$/i.test(name)) return unpack(name, bytes);
        if (/\.png$/i.test(name)) {
          return window.brickyardPictures.brickFromPng(bytes).then(function (result) {
            if (result.refused) throw refused(name + ' is no brick picture: ' + result.refused);
            return [{name: name.replace(/\.png$/i, '.bmp'), bytes: result.bytes, from: name}];
          });
        }
        return [{name: name, bytes: bytes, from: name}];
      });
    })).then(function (lists) { return [].concat.apply([], lists); });
  }

  function checkNames(files) {
    var seen = {};
    files.forEach(function (file) {
      if (file.name === '' || file.name === '.' || file.name === '..') {
        throw refused('"' + file.from + '" has no name a file in the folder can have');
      }
      if (seen[file.name]) {
        throw refused(seen[file.name] + ' and ' + file.from + ' would both be ' + file.name);
      }
      seen[file.name] = file.from;
    });
  }

  // Files whose names the editor's prompt cannot take (30 characters of ! to ~).
  function untypable(files) {
    return files.filter(function (file) {
      return file.bytes.length === LEVEL_BYTES && !/^[\x21-\x7e]{1,30}$/.test(file.name);
    }).map(function (file) { return file.name; });
  }

  // Writes a batch (after one question for all the files it replaces) and says what
  // changed. False when the replacement was declined: nothing is written then. Resolves
  // once every file is written; a disk that refuses one stops the batch there, with a
  // refusal naming the file (the files before it are in the folder).
  function put(files, question) {
    var replaced = files.filter(function (file) {
      return folder().exists(file.name) && !sameBytes(folder().read(file.name), file.bytes);
    }).map(function (file) { return file.name; });
    if (replaced.length > 0 &&
        !window.confirm(question(replaced.length === 1 ? replaced[0] : replaced.length + ' files', replaced))) {
      return false;
    }
    var before = listed.slice();
    var libraryChanged = false;
    var target = folder();
    var written = [];
    return files.reduce(function (done, file) {
      return done.then(function () {
        var had = target.exists(file.name) ? target.read(file.name) : null;
        if (had && sameBytes(had, file.bytes)) return null;
        if (file.name === LIST || before.indexOf(file.name) >= 0) libraryChanged = true;
        return target.write(file.name, file.bytes).then(function () { written.push(file.name); }, function (error) {
          var failure = refused(file.name + ' could not be written to the folder (' +
                                window.brickyardDisk.describe(error) + ')' +
                                (written.length > 0 ? '; ' + quoted(written) + ' went in before it' : ''));
          failure.written = written;
          throw failure;
        });
      });
    }, Promise.resolve()).then(function () {
      return {libraryChanged: libraryChanged, replaced: replaced};
    });
  }

  function addFiles(picked) {
    if (!folder() || picked.length === 0) return Promise.resolve();
    page.say('Adding ' + quoted(picked.map(function (item) { return baseName(item.name); })) + '…');
    return expand(picked).then(function (files) {
      checkNames(files);
      return Promise.resolve(put(files, function (what, names) {
        return names.length === 1 ? 'Replace ' + names[0] + ' in the folder with the added file?'
            : 'Replace ' + names.length + ' files in the folder (' + quoted(names) + ') with the added ones?';
      })).then(function (done) { return {files: files, done: done}; });
    }).then(function (outcome) {
      var files = outcome.files, done = outcome.done;
      if (!done) {
        page.say('Nothing was added: the files of the same names in the folder stay as they were.');
        return;
      }
      var shown = files.map(function (file) {
        return /\.png$/i.test(file.from) ? file.name + ' (from ' + file.from + ')' : file.name;
      });
      var text = files.length === 0 ? 'The archive holds no files: nothing was added.'
          : 'Added ' + quoted(shown) + '.';
      var cannotType = untypable(files);
      if (cannotType.length > 0) {
        text += ' The editor\'s prompt takes names of up to 30 characters without spaces or ' +
                'letters beyond ASCII: rename ' + quoted(cannotType) + ' to load it there.';
      }
      // A change to the list, or to a brick it names.
      if (done.libraryChanged) text += ' ' + RESTART_NOTE;
      var newBricks = files.filter(function (file) {
        return /\.bmp$/i.test(file.name) && listed.indexOf(file.name) < 0 &&
               !files.some(function (other) { return other.name === LIST; });
      }).map(function (file) { return file.name; });
      var actions = done.libraryChanged ? [RESTART_ACTION] : [];
      if (newBricks.length > 0) {
        text += ' Bricks.lst does not name ' + quoted(newBricks) + ' yet.';
        actions.push({label: 'Add ' + (newBricks.length === 1 ? 'it' : 'them') + ' to Bricks.lst',
                      run: function () { appendToList(newBricks); }});
      }
      page.say(text, actions);
    }).catch(function (error) {
      if (!error.refusal) console.error(error);
      page.say((error.written && error.written.length > 0 ? 'Not everything was added: '
                                                           : 'Nothing was added: ') + error.message + '.');
    });
  }

  // Names added at the end of Bricks.lst, in the order given: the codes of the bricks
  // already listed stay as they are.
  function appendToList(names) {
    if (!folder()) return;
    var had = folder().exists(LIST) ? folder().read(LIST) : new Uint8Array(0);
    var text = new TextDecoder('latin1').decode(had);
    var add = names.filter(function (name) { return listed.indexOf(name) < 0; });
    if (text !== '' && !/\n$/.test(text)) text += '\r\n';
    text += add.map(function (name) { return name + '\r\n'; }).join('');
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xFF;
    folder().write(LIST, bytes).then(function () {
      page.say('Bricks.lst now ends with ' + quoted(add) + ' (codes ' + (listed.length + 1) + ' to ' +
               (listed.length + add.length) + '). ' + RESTART_NOTE, RESTART_ACTION);
    }, function (error) {
      page.say('Bricks.lst could not be written: ' + window.brickyardDisk.describe(error) + '.');
    });
  }

  addInput.addEventListener('change', function () {
    var picked = Array.prototype.map.call(addInput.files, function (file) {
      return {name: file.name, file: file};
    });
    addInput.value = '';
    addFiles(picked).then(function () { page.canvas.focus(); });
  });

  // ---- Dropping files (and folders) anywhere on the page ----

  function entryFiles(entry) {
    if (entry.isFile) {
      return new Promise(function (resolve, reject) {
        entry.file(function (file) { resolve([{name: entry.name, file: file}]); }, function (error) {
          reject(refused(entry.name + ' could not be read (' + (error.message || error.name) + ')'));
        });
      });
    }
    if (!entry.isDirectory) return Promise.resolve([]);
    var reader = entry.createReader();
    var all = [];
    return new Promise(function (resolve, reject) {
      (function more() {
        reader.readEntries(function (entries) {
          if (entries.length === 0) {
            Promise.all(all.map(entryFiles)).then(function (lists) {
              resolve([].concat.apply([], lists));
            }, reject);
            return;
          }
          all = all.concat(entries);
          more();
        }, reject);
      })();
    });
  }

  var dragDepth = 0;
  document.addEventListener('dragenter', function (event) {
    if (!event.dataTransfer || Array.prototype.indexOf.call(event.dataTransfer.types, 'Files') < 0) return;
    dragDepth++;
    dropZone.hidden = false;
  });
  document.addEventListener('dragleave', function () {
    if (dragDepth > 0 && --dragDepth === 0) dropZone.hidden = true;
  });
  document.addEventListener('dragover', function (event) {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    dragDepth = 0;
    dropZone.hidden = true;
    var transfer = event.dataTransfer;
    if (!transfer) return;
    var entries = [];
    Array.prototype.forEach.call(transfer.items || [], function (item) {
      var entry = item.kind === 'file' && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      if (entry) entries.push(entry);
    });
    var picked = entries.length > 0
        ? Promise.all(entries.map(entryFiles)).then(function (lists) { return [].concat.apply([], lists); })
        : Promise.resolve(Array.prototype.map.call(transfer.files, function (file) {
          return {name: file.name, file: file};
        }));
    picked.then(addFiles, function (error) {
      page.say('Nothing was added: ' + error.message + '.');
    }).then(function () { page.canvas.focus(); });
  });

  // ---- The whole folder out, and the samples back ----

  document.getElementById('download-all').addEventListener('click', function () {
    if (!folder()) return;
    var files = folder().snapshot();
    download('brickyard-folder.zip', fflate.zipSync(files, {level: 6}), 'application/zip');
    page.say('The folder (' + Object.keys(files).length + ' files) is in brickyard-folder.zip; ' +
             'add that archive here to bring every file back.');
  });

  document.getElementById('restore-samples').addEventListener('click', function () {
    if (!folder()) return;
    var samples = folder().samples();
    var files = Object.keys(samples).map(function (name) {
      return {name: name, bytes: samples[name], from: name};
    });
    if (files.length === 0) {
      page.say('This page was built with no sample files.');
      return;
    }
    var done = put(files, function (what) {
      return 'Put the shipped sample back in place of ' + what + ' that differ from it?';
    });
    if (!done) {
      page.say('The samples were not restored: the folder stays as it was.');
      return;
    }
    done.then(function () {
      page.say('The ' + files.length + ' sample files are in the folder. ' + RESTART_NOTE, RESTART_ACTION);
    }, function (error) {
      page.say('The samples were not all restored: ' + error.message + '.');
    });
  });

  document.getElementById('restart').addEventListener('click', function () { page.restart(); });

  // An empty library: Bricks.lst empty and every brick file gone; levels and other files
  // stay. The message line asks, and offers Download all first.
  document.getElementById('new-library').addEventListener('click', function () {
    if (!folder()) return;
    var bricks = folder().list().filter(function (file) { return isBrickName(file.name); })
      .map(function (file) { return file.name; });
    page.say('Start an empty library? Bricks.lst is emptied and ' + bricks.length + ' brick ' +
             (bricks.length === 1 ? 'file is' : 'files are') + ' deleted; levels and other files stay.', [
      {label: 'Download all first', run: function () { document.getElementById('download-all').click(); }},
      {label: 'Empty the library', run: function () {
        var target = folder();
        bricks.reduce(function (done, name) {
          return done.then(function () { return target.remove(name); });
        }, Promise.resolve()).then(function () {
          return target.write(LIST, new Uint8Array(0));
        }).then(function () {
          page.say('The library is empty: add bricks, then add them to Bricks.lst. ' + RESTART_NOTE, RESTART_ACTION);
        }, function (error) {
          page.say('The library was not emptied: ' + window.brickyardDisk.describe(error) + '.');
        });
      }},
      {label: 'Cancel', run: function () { page.say('The library stays as it is.'); }},
    ]);
  });
})();

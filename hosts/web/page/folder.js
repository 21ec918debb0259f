// The editor's folder, /brickyard: the brick library shipped with the page (preloaded
// at /library) and the levels the editor saves there, kept in the browser's IndexedDB
// from one visit to the next. Runs inside the module, before the program starts.
Module.brickyardFolder = (function () {
  var path = '/brickyard';
  var library = '/library';
  var syncing = false;
  var checkedAt = 0;  // Date.now() when the last save to IndexedDB started
  var waiting = [];   // callbacks for the save in flight
  var status = {saves: 0, lastError: null};

  function names() {
    return FS.readdir(path).filter(function (name) {
      return name !== '.' && name !== '..' && FS.isFile(FS.stat(path + '/' + name).mode);
    });
  }

  // MEMFS stamps a file when it is written and its folder when a file comes or goes.
  function changedSince(time) {
    if (FS.stat(path).mtime.getTime() >= time) return true;
    return names().some(function (name) {
      return FS.stat(path + '/' + name).mtime.getTime() >= time;
    });
  }

  // Copies the folder to IndexedDB; calls back when done (with an error or null).
  function save(callback) {
    if (callback) waiting.push(callback);
    if (syncing) return;
    syncing = true;
    checkedAt = Date.now();
    FS.syncfs(false, function (error) {
      syncing = false;
      status.saves++;
      status.lastError = error ? String(error) : null;
      if (error) console.error('brickyard: saving the folder failed:', error);
      var done = waiting;
      waiting = [];
      done.forEach(function (f) { f(error || null); });
      if (Module.brickyardPage && Module.brickyardPage.folderSaved) Module.brickyardPage.folderSaved();
    });
  }

  Module.preRun = [].concat(Module.preRun || [], [function () {
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    addRunDependency('brickyard-folder');
    FS.syncfs(true, function (error) {
      if (error) console.error('brickyard: reading the saved folder failed:', error);
      removeRunDependency('brickyard-folder');
    });
  }]);

  // After the preloaded library and the saved folder are both in place, before main:
  // library files the folder lacks are copied in; what the folder holds is kept.
  var initialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    var shipped = FS.analyzePath(library).exists ? FS.readdir(library) : [];
    shipped.forEach(function (name) {
      var from = library + '/' + name;
      if (name === '.' || name === '..' || !FS.isFile(FS.stat(from).mode)) return;
      if (!FS.analyzePath(path + '/' + name).exists) FS.writeFile(path + '/' + name, FS.readFile(from));
    });
    FS.chdir(path);
    if (initialized) initialized();
  };

  return {
    path: path,
    status: status,
    // Called at every presentation: a file that the editor wrote goes to IndexedDB.
    saveIfChanged: function () {
      if (!syncing && changedSince(checkedAt)) save(null);
    },
    save: save,
    // Files of exactly 640 bytes, the ones the editor can load as levels.
    levels: function () {
      return names().filter(function (name) {
        return FS.stat(path + '/' + name).size === 640;
      }).sort();
    },
    exists: function (name) { return FS.analyzePath(path + '/' + name).exists; },
    size: function (name) { return FS.stat(path + '/' + name).size; },
    read: function (name) { return FS.readFile(path + '/' + name); },
    write: function (name, bytes) { FS.writeFile(path + '/' + name, bytes); save(null); },
  };
})();

// A folder on the disk as the editor's folder, where the browser has the File System
// Access API (showDirectoryPicker): choosing it, remembering its handle in IndexedDB for
// the next visit, the browser's permission, and reading and writing its files. A file is
// written through a writable stream, which the browser puts in place only when it is
// closed after a complete write: the old file stays whole when anything fails.
'use strict';

window.brickyardDisk = (function () {
  var DB = 'brickyard-disk', STORE = 'handles', KEY = 'folder';
  // Larger files are not read into the editor's folder; they stay on the disk.
  var MAX_FILE_BYTES = 16 * 1024 * 1024;

  var available = typeof window.showDirectoryPicker === 'function';

  function database() {
    return new Promise(function (resolve, reject) {
      var request = indexedDB.open(DB, 1);
      request.onupgradeneeded = function () { request.result.createObjectStore(STORE); };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
  }

  function withStore(mode, act) {
    return database().then(function (db) {
      return new Promise(function (resolve, reject) {
        var transaction = db.transaction(STORE, mode);
        var request = act(transaction.objectStore(STORE));
        transaction.oncomplete = function () {
          db.close();
          resolve(request.result);
        };
        transaction.onerror = transaction.onabort = function () {
          db.close();
          reject(transaction.error || request.error);
        };
      });
    });
  }

  function describe(error) {
    if (!error) return 'unknown error';
    if (error.name === 'NotAllowedError' || error.name === 'SecurityError') return 'the browser does not allow it';
    if (error.name === 'NotFoundError') return 'the folder or the file is gone';
    if (error.name === 'QuotaExceededError') return 'the disk is full';
    if (error.name === 'TypeError' || error.name === 'InvalidModificationError') return 'the disk refuses that name';
    if (error.name === 'NoModificationAllowedError') return 'another program holds the file';
    return (error.name ? error.name + ': ' : '') + (error.message || String(error));
  }

  // 'granted', 'prompt' or 'denied' for reading and writing; asking needs a click.
  function permission(handle, ask) {
    var options = {mode: 'readwrite'};
    if (!handle.queryPermission) return Promise.resolve('granted');
    return handle.queryPermission(options).then(function (state) {
      if (state === 'granted' || !ask) return state;
      return handle.requestPermission(options);
    });
  }

  // Every file of the folder: {files: name -> bytes, skipped: [{name, why}]}; subfolders
  // and files too large for the editor are skipped and left alone.
  function readAll(handle) {
    var files = {}, skipped = [], reads = [];
    var entries = handle.values();
    function next() {
      return entries.next().then(function (step) {
        if (step.done) return null;
        var entry = step.value;
        if (entry.kind !== 'file') {
          skipped.push({name: entry.name, why: 'a folder: the editor uses the files of this folder only'});
        } else {
          reads.push(entry.getFile().then(function (file) {
            if (file.size > MAX_FILE_BYTES) {
              skipped.push({name: entry.name, why: 'larger than 16 MiB: left on the disk, not read'});
              return null;
            }
            return file.arrayBuffer().then(function (buffer) { files[entry.name] = new Uint8Array(buffer); });
          }));
        }
        return next();
      });
    }
    return next().then(function () { return Promise.all(reads); }).then(function () {
      skipped.sort(function (a, b) { return a.name < b.name ? -1 : a.name > b.name ? 1 : 0; });
      return {files: files, skipped: skipped};
    });
  }

  function write(handle, name, bytes) {
    return handle.getFileHandle(name, {create: true}).then(function (file) {
      return file.createWritable();
    }).then(function (stream) {
      return stream.write(bytes).then(function () { return stream.close(); }, function (error) {
        return stream.abort().then(function () { throw error; }, function () { throw error; });
      });
    });
  }

  function remove(handle, name) { return handle.removeEntry(name); }

  return {
    available: available,
    describe: describe,
    permission: permission,
    readAll: readAll,
    write: write,
    remove: remove,
    // The folder the user picks (null when the choice is cancelled).
    pick: function () {
      return window.showDirectoryPicker({id: 'brickyard', mode: 'readwrite'}).catch(function (error) {
        if (error && error.name === 'AbortError') return null;
        throw error;
      });
    },
    // The handle kept for the next visit, or null.
    remembered: function () {
      return withStore('readonly', function (store) { return store.get(KEY); })
        .then(function (handle) { return handle || null; }, function () { return null; });
    },
    remember: function (handle) { return withStore('readwrite', function (store) { return store.put(handle, KEY); }); },
    forget: function () { return withStore('readwrite', function (store) { return store.delete(KEY); }); },
  };
})();

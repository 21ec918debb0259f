// @ts-check
// The editor's folder, /brickyard, kept in the browser's IndexedDB from one visit to the
// next: the brick library shipped with the page (preloaded at /library) seeds it, the
// editor saves its levels there and the page adds and removes files. Runs inside each
// module (each run of the program), before the program starts.
//
// Or a folder on the disk (Module.brickyardDisk, disk.js): the page reads its files in
// before the run, and every change goes to the disk first and into /brickyard only when
// the disk took it, so the two never differ. A save waits in its rename for the disk
// (folder_calls.js); a file the disk refuses is the editor's "Save Failed".
//
// The folder is all the program can reach: every other folder is closed to it (no
// listing, no new files) and the shipped library is moved out of the file system, so a
// name leading out of the folder ("../up.lvl", "/up.lvl", "/tmp/up.lvl") fails to open,
// and the editor says "Save Failed" or "File Doesn't Exist" as for any file it cannot
// open. Names that lead back in ("../brickyard/up.lvl") stay in the folder.
//
// The page learns of changes from the writes themselves (the file system's write,
// rename and unlink), and stores the folder once after each burst of them.
//
// This is a storage module of the page that lives inside the program (emcc --pre-js): it
// reads and writes the folder and IndexedDB, and tells the page through the hooks the page
// gives each run (Module.brickyardPage); it never touches the page's DOM or state.
Module.brickyardFolder = (function () {
  var path = '/brickyard';
  var library = '/library';
  var samples = new Map(); // the shipped library: name -> bytes
  var saving = false; // a store to IndexedDB is in flight
  var changedSince = false; // the folder changed while it was
  /** @type {ReturnType<typeof setTimeout> | null} */
  var pending = null; // the timer of the store that a change has asked for
  /** @type {((error: string | null) => void)[]} */
  var waiting = []; // callbacks for the next store to finish
  /** @type {(() => void)[]} */
  var listeners = []; // told (once per burst) that the folder changed
  /** @type {ReturnType<typeof setTimeout> | null} */
  var notifying = null;
  /** @type {{saves: number, lastError: string | null, stored: boolean, readError: string | null, diskError: string | null}} */
  var status = {saves: 0, lastError: null, stored: false, readError: null, diskError: null};
  var disk = Module.brickyardDisk || null; // {handle, name, skipped, io (disk.js)}

  function inFolder(/** @type {string} */ name) {
    return typeof name === 'string' && name.indexOf(path + '/') === 0;
  }

  function names() {
    return FS.readdir(path).filter(function (/** @type {string} */ name) {
      return name !== '.' && name !== '..' && FS.isFile(FS.stat(path + '/' + name).mode);
    });
  }

  function describe(/** @type {any} */ error) {
    if (!error) return null;
    if (error.name && error.message) return error.name + ': ' + error.message;
    return String(error);
  }

  // Copies the folder to IndexedDB. A change that comes while a store is in flight asks
  // for another store when it ends; an error is reported only from a store that nothing
  // overtook, so a file gone during the store (a save's temporary) is no error.
  function store() {
    pending = null;
    if (disk) {
      finishStore(null); // every change is on the disk already
      return;
    }
    if (status.readError) {
      // What IndexedDB keeps could not be read: a store would replace it with this folder.
      finishStore('the folder it keeps could not be read: ' + status.readError);
      return;
    }
    if (saving) {
      changedSince = true;
      return;
    }
    saving = true;
    changedSince = false;
    FS.syncfs(false, function (/** @type {any} */ error) {
      saving = false;
      status.saves++;
      if (changedSince) {
        store();
        return;
      }
      if (error) console.warn('brickyard: storing the folder failed:', error);
      finishStore(describe(error));
    });
  }

  function finishStore(/** @type {any} */ error) {
    status.lastError = error;
    status.stored = !error;
    var done = waiting;
    waiting = [];
    done.forEach(function (callback) {
      callback(error);
    });
    if (Module.brickyardPage && Module.brickyardPage.folderStored) {
      Module.brickyardPage.folderStored(error);
    }
  }

  function changed() {
    if (saving) changedSince = true;
    if (!pending) pending = setTimeout(store, 0);
    if (!notifying) {
      notifying = setTimeout(function () {
        notifying = null;
        listeners.forEach(function (listener) {
          listener();
        });
      }, 0);
    }
  }

  // Every folder but the editor's own: open to lookups, closed to listing and writing.
  function closeOthers(/** @type {string} */ at) {
    if (at === path) return;
    var entries = [];
    try {
      entries = FS.readdir(at);
    } catch (e) {
      // a folder of a special file system (/proc/self/fd) that cannot be listed
    }
    entries.forEach(function (/** @type {string} */ name) {
      if (name === '.' || name === '..') return;
      var inner = (at === '/' ? '' : at) + '/' + name;
      try {
        if (FS.isDir(FS.lstat(inner).mode)) closeOthers(inner);
      } catch (e) {
        // gone, or not to be looked at
      }
    });
    try {
      FS.chmod(at, 73); // 0111: search only
    } catch (e) {
      // a special node that keeps its own mode
    }
  }

  // IDBFS reports a store's outcome from its requests and the transaction's completion
  // only: a transaction that the browser aborts (over the quota) would never call back,
  // and a request that fails would be left behind while the rest commits. Here any
  // failure aborts the whole transaction, so IndexedDB keeps the last complete store,
  // and the abort is the store's outcome.
  function storeWhole() {
    var reconcile = IDBFS.reconcile;
    IDBFS.reconcile = function (
      /** @type {any} */ src,
      /** @type {any} */ dst,
      /** @type {(error: any) => void} */ callback,
    ) {
      var db = src.type === 'remote' ? src.db : dst.db;
      var open = db.transaction;
      var own = Object.prototype.hasOwnProperty.call(db, 'transaction');
      var finished = false;
      function restore() {
        if (own) db.transaction = open;
        else delete db.transaction;
      }
      function finish(/** @type {any} */ error) {
        if (finished) return;
        finished = true;
        restore();
        callback(error);
      }
      db.transaction = function () {
        var transaction = open.apply(db, arguments);
        restore();
        transaction.addEventListener('error', function (/** @type {any} */ event) {
          var error = (event.target && event.target.error) || transaction.error;
          try {
            transaction.abort();
          } catch (e) {
            // already finished
          }
          finish(error || new Error('IndexedDB refused a file'));
        });
        transaction.addEventListener('abort', function () {
          finish(transaction.error || new Error('IndexedDB gave up the store'));
        });
        return transaction;
      };
      reconcile.call(IDBFS, src, dst, finish);
    };
  }

  // Every write, rename and removal that succeeds in the folder is a change. (Outside
  // it none succeeds once the other folders are closed.)
  function watchWrites() {
    var write = FS.write,
      rename = FS.rename,
      unlink = FS.unlink;
    FS.write = function (/** @type {any} */ stream) {
      var written = write.apply(FS, arguments);
      if (inFolder(stream.path)) changed();
      return written;
    };
    FS.rename = function (/** @type {string} */ from, /** @type {string} */ to) {
      rename.apply(FS, arguments);
      changed();
      var at = PATH.normalize(to[0] === '/' ? to : FS.cwd() + '/' + to);
      if (inFolder(at) && Module.brickyardPage && Module.brickyardPage.levelSaved) {
        Module.brickyardPage.levelSaved();
      }
    };
    FS.unlink = function () {
      unlink.apply(FS, arguments);
      changed();
    };
  }

  function takeShippedLibrary() {
    if (!FS.analyzePath(library).exists) return;
    FS.readdir(library).forEach(function (/** @type {string} */ name) {
      var from = library + '/' + name;
      if (name === '.' || name === '..' || !FS.isFile(FS.stat(from).mode)) return;
      samples.set(name, FS.readFile(from));
      FS.unlink(from);
    });
    FS.rmdir(library);
  }

  // A new run of the program in the same page takes the folder as the last run left it
  // (Module.brickyardCarry, a Map of name -> bytes); the first one takes what IndexedDB kept. A disk
  // folder's run takes the files the page read from the disk.
  Module.preRun = /** @type {Function[]} */ ([]).concat(Module.preRun || [], [
    function () {
      Module.brickyardOrdinaryNames();
      storeWhole();
      FS.mkdir(path);
      if (!disk) FS.mount(IDBFS, {}, path);
      if (Module.brickyardCarry) {
        Module.brickyardCarry.forEach(function (/** @type {Uint8Array} */ bytes, /** @type {string} */ name) {
          FS.writeFile(path + '/' + name, bytes);
        });
        Module.brickyardCarry = null;
        Module.brickyardCarried = true;
        status.readError = Module.brickyardReadError || null;
        return;
      }
      addRunDependency('brickyard-folder');
      FS.syncfs(true, function (/** @type {any} */ error) {
        if (error) console.error('brickyard: reading the stored folder failed:', error);
        status.readError = describe(error);
        status.stored = !error;
        removeRunDependency('brickyard-folder');
      });
    },
  ]);

  // With the shipped library and the kept folder in place, before main: a page that
  // opens on an empty folder (the first visit) fills it with the shipped files; any
  // other keeps what the folder holds. A restart keeps the folder, empty or not.
  var initialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    var carried = !!Module.brickyardCarried;
    takeShippedLibrary();
    if (!carried && !disk && names().length === 0) {
      samples.forEach(function (bytes, name) {
        if (!FS.analyzePath(path + '/' + name).exists) FS.writeFile(path + '/' + name, bytes);
      });
    }
    FS.chdir(path);
    closeOthers('/');
    watchWrites();
    changed();
    if (initialized) initialized();
  };

  // The file name of a path right in the folder, or null.
  function nameIn(/** @type {string} */ file) {
    var resolved = PATH.normalize(file);
    if (resolved.indexOf(path + '/') !== 0) return null;
    var name = resolved.slice(path.length + 1);
    return name !== '' && name.indexOf('/') < 0 ? name : null;
  }

  function diskFailed(/** @type {string} */ name, /** @type {any} */ error) {
    status.diskError = name + ': ' + disk.io.describe(error);
    console.warn('brickyard: the disk refused ' + name + ':', error);
    if (Module.brickyardPage && Module.brickyardPage.diskRefused) {
      Module.brickyardPage.diskRefused(name, disk.io.describe(error));
    }
    throw error;
  }

  function toDisk(/** @type {string} */ name, /** @type {Uint8Array} */ bytes) {
    return disk.io.write(disk.handle, name, bytes).then(
      function () {
        status.diskError = null;
      },
      function (/** @type {any} */ error) {
        diskFailed(name, error);
      },
    );
  }

  return {
    path: path,
    status: status,
    disk: disk,
    // folder_calls.js: whether a rename to this path waits for the disk, and the wait.
    // A call into the program from the page (keeping the level before a restart) must not
    // sleep: its renames stay in /brickyard, and the page writes the file to the disk.
    callFromPage: false,
    // folder_calls.js: whether a path names a file right in the folder.
    holds: function (/** @type {string} */ to) {
      return nameIn(to) !== null;
    },
    waitsForDisk: function (/** @type {string} */ to) {
      return !!disk && !this.callFromPage && nameIn(to) !== null;
    },
    beforeRename: function (/** @type {string} */ from, /** @type {string} */ to) {
      var bytes;
      try {
        bytes = FS.readFile(from);
      } catch (e) {
        return Promise.resolve(); // the rename itself fails
      }
      return toDisk(nameIn(to), bytes);
    },
    // The disk folder read again, after another program changed it: what differs comes in.
    refresh: function () {
      if (!disk) return Promise.resolve();
      return disk.io.readAll(disk.handle).then(
        function (/** @type {{files: Map<string, Uint8Array>, skipped: {name: string, why: string}[]}} */ read) {
          disk.skipped = read.skipped;
          names().forEach(function (/** @type {string} */ name) {
            if (!read.files.has(name)) FS.unlink(path + '/' + name);
          });
          read.files.forEach(function (/** @type {Uint8Array} */ bytes, /** @type {string} */ name) {
            var at = path + '/' + name;
            if (!FS.analyzePath(at).exists || !disk.io.sameBytes(FS.readFile(at), bytes)) FS.writeFile(at, bytes);
          });
          changed();
        },
        function (/** @type {any} */ error) {
          status.diskError = disk.name + ': ' + disk.io.describe(error);
          throw error;
        },
      );
    },
    // Calls back (with an error text or null) once the folder as it is now is stored.
    store: function (/** @type {(error: any) => void} */ callback) {
      waiting.push(callback);
      if (!pending && !saving) pending = setTimeout(store, 0);
      else changedSince = changedSince || saving;
    },
    onChange: function (/** @type {() => void} */ listener) {
      listeners.push(listener);
    },
    samples: function () {
      return samples;
    },
    // The files, sorted by name: {name, size}.
    list: function () {
      return names()
        .sort()
        .map(function (/** @type {string} */ name) {
          return {name: name, size: FS.stat(path + '/' + name).size};
        });
    },
    // Every file: name -> bytes, in an object with no prototype (a file may be named
    // "__proto__" or "constructor").
    snapshot: function () {
      var files = Object.create(null);
      names().forEach(function (/** @type {string} */ name) {
        files[name] = FS.readFile(path + '/' + name);
      });
      return files;
    },
    // The same as a Map.
    files: function () {
      var files = new Map();
      names().forEach(function (/** @type {string} */ name) {
        files.set(name, FS.readFile(path + '/' + name));
      });
      return files;
    },
    exists: function (/** @type {string} */ name) {
      return FS.analyzePath(path + '/' + name).exists;
    },
    read: function (/** @type {string} */ name) {
      return FS.readFile(path + '/' + name);
    },
    // The first count bytes of a file (fewer when it is shorter).
    head: function (/** @type {string} */ name, /** @type {number} */ count) {
      var stream = FS.open(path + '/' + name, 'r');
      try {
        var bytes = new Uint8Array(count);
        return bytes.subarray(0, FS.read(stream, bytes, 0, count, 0));
      } finally {
        FS.close(stream);
      }
    },
    // Both resolve once the change is made (on the disk first, for a disk folder), and
    // reject, the folder unchanged, when the disk refuses it.
    write: function (/** @type {string} */ name, /** @type {Uint8Array} */ bytes) {
      var done = disk ? toDisk(name, bytes) : Promise.resolve();
      return done.then(function () {
        FS.writeFile(path + '/' + name, bytes);
      });
    },
    remove: function (/** @type {string} */ name) {
      var done = disk
        ? disk.io.remove(disk.handle, name).then(null, function (/** @type {any} */ error) {
            if (error && error.name === 'NotFoundError') return; // gone from the disk already
            diskFailed(name, error);
          })
        : Promise.resolve();
      return done.then(function () {
        FS.unlink(path + '/' + name);
      });
    },
  };
})();

// The editor's folder, /brickyard, as the program sees it, and where it lives: in the
// browser's IndexedDB (stored.js, one record per file) from one visit to the next, or in a
// folder on the disk (Module.brickyardDisk, disk.js). The brick library shipped with the
// page (preloaded at /library) seeds a first visit's folder; the editor saves its levels
// there and the page adds and removes files. Runs inside each module (each run of the
// program), before the program starts.
//
// The program's folder is in memory; every change to a file in it goes to where the folder
// lives, that file alone. In the browser's storage, a burst of changes is stored as one
// transaction of the files it touched; a save's rename stores the level and drops its
// temporary in one transaction before the rename is made, and the save waits for it
// (folder_calls.js), so a save that IndexedDB refuses is the editor's "Save Failed". The
// other tabs of the page hear of the names and read those files again; what they change
// comes into this folder the same way (a file changed here and not stored yet stays as it
// is here, and is stored over theirs).
//
// With a disk folder the page reads its files in before the run, and every change goes to
// the disk first and into /brickyard only when the disk took it, so the two never differ.
// A save waits in its rename for the disk; a file the disk refuses is the editor's "Save
// Failed".
//
// The folder is all the program can reach: every other folder is closed to it (no
// listing, no new files) and the shipped library is moved out of the file system, so a
// name leading out of the folder ("../up.lvl", "/up.lvl", "/tmp/up.lvl") fails to open,
// and the editor says "Save Failed" or "File Doesn't Exist" as for any file it cannot
// open. Names that lead back in ("../brickyard/up.lvl") stay in the folder.
//
// Numbered names (recovered-N.lvl) are chosen under a lock that one tab holds at a time,
// with this folder first brought up to date with the stored one, and stored before the lock
// is let go: two tabs never take the same name.
//
// This is a storage module of the page that lives inside the program (emcc --pre-js): it
// reads and writes the folder and IndexedDB, and tells the page through the hooks the page
// gives each run (Module.brickyardPage); it never touches the page's DOM or state.
Module.brickyardFolder = (function () {
  var path = '/brickyard';
  var library = '/library';
  var samples = new Map(); // the shipped library: name -> bytes
  var disk = Module.brickyardDisk || null; // {handle, name, skipped, io (disk.js)}
  var shelf = Module.brickyardStored || null; // stored.js's io: the browser's folder, the locks
  var stores = disk ? null : shelf; // where the files are stored, when not on a disk
  var dirty = new Set(); // names changed here and not handed to a store yet
  var inFlight = new Map(); // name -> stores under way that hold it
  var generation = new Map(); // name -> changes made here, to tell a stale read of it
  var chain = Promise.resolve(); // the stores, one after the other
  /** @type {ReturnType<typeof setTimeout> | null} */
  var pending = null; // the timer of the store that a change has asked for
  /** @type {((error: string | null) => void)[]} */
  var waiting = []; // callbacks for the next store to finish
  /** @type {(() => void)[]} */
  var listeners = []; // told (once per burst) that the folder changed
  /** @type {ReturnType<typeof setTimeout> | null} */
  var notifying = null;
  var applying = false; // a change from elsewhere going in: not one to store
  var renamedStored = false; // a rename whose files are stored already
  /** @type {(() => void) | null} */
  var stopRemote = null;
  /** @type {(() => void) | null} */
  var releaseNames = null; // the end of the numbered names' lock, while this run holds it
  /** @type {{saves: number, lastError: string | null, stored: boolean, readError: string | null, diskError: string | null}} */
  var status = {saves: 0, lastError: null, stored: false, readError: null, diskError: null};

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

  function sameBytes(/** @type {Uint8Array} */ a, /** @type {Uint8Array} */ b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // The file name of a path right in the folder, or null.
  function nameIn(/** @type {string} */ file) {
    if (typeof file !== 'string') return null;
    var resolved = PATH.normalize(file[0] === '/' ? file : FS.cwd() + '/' + file);
    if (resolved.indexOf(path + '/') !== 0) return null;
    var name = resolved.slice(path.length + 1);
    return name !== '' && name.indexOf('/') < 0 ? name : null;
  }

  function fileNow(/** @type {string} */ name) {
    var at = path + '/' + name;
    var found = FS.analyzePath(at);
    return found.exists && FS.isFile(found.object.mode) ? FS.readFile(at) : null;
  }

  // What the dirty names hold now, handed to a store: name -> bytes, or null when gone.
  function takeChanges() {
    var changes = new Map();
    dirty.forEach(function (name) {
      changes.set(name, fileNow(name));
    });
    dirty.clear();
    return changes;
  }

  // A store of these changes after the ones before it; resolves with an error text or null.
  function storeChanges(/** @type {Map<string, Uint8Array | null>} */ changes) {
    changes.forEach(function (/** @type {any} */ _, /** @type {string} */ name) {
      inFlight.set(name, (inFlight.get(name) || 0) + 1);
    });
    var done = chain
      .then(function () {
        return stores.commit(changes).then(
          function () {
            return null;
          },
          function (/** @type {any} */ error) {
            // Not stored: these names wait for the next store (what they hold then).
            changes.forEach(function (/** @type {any} */ _, /** @type {string} */ name) {
              dirty.add(name);
            });
            console.warn('brickyard: storing ' + Array.from(changes.keys()).join(', ') + ' failed:', error);
            return describe(error) || 'IndexedDB refused it';
          },
        );
      })
      .then(function (error) {
        changes.forEach(function (/** @type {any} */ _, /** @type {string} */ name) {
          var left = (inFlight.get(name) || 1) - 1;
          if (left === 0) inFlight.delete(name);
          else inFlight.set(name, left);
        });
        status.saves++;
        return error;
      });
    chain = done;
    return done;
  }

  // Stores what changed since the last store; the callbacks waiting hear how it went.
  function store() {
    pending = null;
    var done = waiting;
    waiting = [];
    var outcome;
    if (!stores) {
      dirty.clear();
      outcome = Promise.resolve(null); // every change is on the disk already
    } else if (status.readError) {
      // What IndexedDB keeps could not be read: this folder is not all of it, and stays
      // on this page.
      outcome = Promise.resolve('the folder it keeps could not be read: ' + status.readError);
    } else {
      outcome = storeChanges(takeChanges());
    }
    outcome.then(function (error) {
      finishStore(error, done);
    });
  }

  function finishStore(/** @type {any} */ error, /** @type {((error: string | null) => void)[]} */ done) {
    status.lastError = error;
    status.stored = !error;
    done.forEach(function (/** @type {(error: string | null) => void} */ callback) {
      callback(error);
    });
    // After what waited for the store has said what it did: a refusal is the last word.
    setTimeout(function () {
      if (Module.brickyardPage && Module.brickyardPage.folderStored) {
        Module.brickyardPage.folderStored(error);
      }
    }, 0);
  }

  // Resolves with an error text or null once everything changed so far is stored.
  function flush() {
    return new Promise(function (resolve) {
      waiting.push(resolve);
      if (pending) clearTimeout(pending);
      store();
    });
  }

  function notify() {
    if (!notifying) {
      notifying = setTimeout(function () {
        notifying = null;
        listeners.forEach(function (listener) {
          listener();
        });
      }, 0);
    }
  }

  // A change to the file `name` (null: somewhere outside the folder).
  function changed(/** @type {string} */ name) {
    if (name !== null && !applying) {
      dirty.add(name);
      generation.set(name, (generation.get(name) || 0) + 1);
      if (!pending) pending = setTimeout(store, 0);
    }
    notify();
  }

  // Files as they are stored now, put in this folder where nothing changed them here since
  // `asked` (the generations when they were asked for); the page hears which changed.
  function takeIn(/** @type {Map<string, Uint8Array | null>} */ found, /** @type {Map<string, number>} */ asked) {
    /** @type {string[]} */
    var taken = [];
    applying = true;
    try {
      found.forEach(function (/** @type {Uint8Array | null} */ bytes, /** @type {string} */ name) {
        if (dirty.has(name) || inFlight.has(name) || (generation.get(name) || 0) !== asked.get(name)) return;
        var at = path + '/' + name;
        var here = fileNow(name);
        if (bytes === null) {
          if (here === null) return;
          FS.unlink(at);
        } else {
          if (here !== null && sameBytes(here, bytes)) return;
          FS.writeFile(at, bytes);
        }
        taken.push(name);
      });
    } finally {
      applying = false;
    }
    if (taken.length > 0) {
      // At once: a hidden tab's timers wait for the next whole second.
      listeners.forEach(function (listener) {
        listener();
      });
      if (Module.brickyardPage && Module.brickyardPage.filesChanged) Module.brickyardPage.filesChanged(taken);
    }
    return taken;
  }

  function generationsOf(/** @type {string[]} */ list) {
    var asked = new Map();
    list.forEach(function (/** @type {string} */ name) {
      asked.set(name, generation.get(name) || 0);
    });
    return asked;
  }

  // Another tab changed these files.
  function fromOtherTab(/** @type {string[]} */ list) {
    var wanted = list.filter(function (/** @type {string} */ name) {
      return name !== '' && name.indexOf('/') < 0;
    });
    if (wanted.length === 0) return;
    var asked = generationsOf(wanted);
    stores.read(wanted).then(
      function (/** @type {Map<string, Uint8Array | null>} */ found) {
        takeIn(found, asked);
      },
      function (/** @type {any} */ error) {
        console.warn('brickyard: reading what another tab changed failed:', error);
      },
    );
  }

  // Another tab changed these files of a disk folder: when it is this one, they are read
  // from the disk again.
  function fromOtherTabOnDisk(/** @type {any} */ folder, /** @type {string[]} */ list) {
    var wanted = list.filter(function (name) {
      return name !== '' && name.indexOf('/') < 0;
    });
    if (!disk || wanted.length === 0) return;
    var asked = generationsOf(wanted);
    disk.handle
      .isSameEntry(folder)
      .then(function (/** @type {boolean} */ same) {
        if (!same) return;
        return disk.io
          .readSome(disk.handle, wanted)
          .then(function (/** @type {Map<string, Uint8Array | null>} */ found) {
            takeIn(found, asked);
          });
      })
      .catch(function (/** @type {any} */ error) {
        console.warn('brickyard: reading what another tab changed on the disk failed:', error);
      });
  }

  // This folder made the same as the stored one, but for what changed here and is not
  // stored yet.
  function catchUp() {
    if (!stores || status.readError) return Promise.resolve();
    var asked = generationsOf(names());
    return stores.readAll().then(function (/** @type {Map<string, Uint8Array>} */ all) {
      var found = new Map();
      asked.forEach(function (_, name) {
        found.set(name, null);
      });
      all.forEach(function (/** @type {Uint8Array} */ bytes, /** @type {string} */ name) {
        if (!asked.has(name)) asked.set(name, generation.get(name) || 0);
        found.set(name, bytes);
      });
      takeIn(found, asked);
    });
  }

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

  // Every write, creation, rename and removal that succeeds in the folder is a change.
  // (Outside it none succeeds once the other folders are closed.)
  function watchWrites() {
    var write = FS.write,
      open = FS.open,
      rename = FS.rename,
      unlink = FS.unlink;
    FS.write = function (/** @type {any} */ stream) {
      var written = write.apply(FS, arguments);
      if (inFolder(stream.path)) changed(nameIn(stream.path));
      return written;
    };
    FS.open = function (/** @type {string} */ at, /** @type {any} */ flags) {
      var stream = open.apply(FS, arguments);
      var bits = typeof flags === 'string' ? FS.modeStringToFlags(flags) : flags;
      if (bits & (64 | 512)) {
        // O_CREAT, O_TRUNC: an empty file counts too
        var name = nameIn(stream.path);
        if (name !== null) changed(name);
      }
      return stream;
    };
    FS.rename = function (/** @type {string} */ from, /** @type {string} */ to) {
      // This Emscripten's rename leaves the file it replaces in its table of names, where a
      // later lookup of the name finds it again once the new file is removed: it goes.
      var replaced = null;
      try {
        replaced = FS.lookupPath(to).node;
      } catch (e) {
        // nothing there to replace
      }
      rename.apply(FS, arguments);
      if (replaced && FS.lookupPath(to).node !== replaced) FS.hashRemoveNode(replaced);
      var stored = renamedStored;
      renamedStored = false;
      if (stored) {
        notify();
      } else {
        changed(nameIn(from));
        changed(nameIn(to));
      }
      if (nameIn(to) !== null && Module.brickyardPage && Module.brickyardPage.levelSaved) {
        Module.brickyardPage.levelSaved();
      }
    };
    FS.unlink = function (/** @type {string} */ at) {
      unlink.apply(FS, arguments);
      changed(nameIn(at));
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
  // (Module.brickyardCarry, a Map of name -> bytes, and Module.brickyardUnstored, the names
  // of it not stored yet); the first one takes what IndexedDB keeps. A disk folder's run
  // takes the files the page read from the disk.
  Module.preRun = /** @type {Function[]} */ ([]).concat(Module.preRun || [], [
    function () {
      Module.brickyardOrdinaryNames();
      FS.mkdir(path);
      if (Module.brickyardCarry) {
        Module.brickyardCarry.forEach(function (/** @type {Uint8Array} */ bytes, /** @type {string} */ name) {
          FS.writeFile(path + '/' + name, bytes);
        });
        (Module.brickyardUnstored || []).forEach(function (/** @type {string} */ name) {
          dirty.add(name);
        });
        Module.brickyardCarry = null;
        Module.brickyardCarried = true;
        status.readError = Module.brickyardReadError || null;
        return;
      }
      if (!stores) return;
      addRunDependency('brickyard-folder');
      stores
        .readAll()
        .then(
          function (/** @type {Map<string, Uint8Array>} */ files) {
            files.forEach(function (/** @type {Uint8Array} */ bytes, /** @type {string} */ name) {
              FS.writeFile(path + '/' + name, bytes);
            });
            status.stored = true;
          },
          function (/** @type {any} */ error) {
            console.error('brickyard: reading the stored folder failed:', error);
            status.readError = describe(error) || 'unknown error';
          },
        )
        .then(function () {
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
        if (FS.analyzePath(path + '/' + name).exists) return;
        FS.writeFile(path + '/' + name, bytes);
        dirty.add(name);
      });
    }
    FS.chdir(path);
    closeOthers('/');
    watchWrites();
    if (disk && shelf) stopRemote = shelf.onDiskChange(fromOtherTabOnDisk);
    if (stores) {
      stopRemote = stores.onRemoteChange(fromOtherTab);
      // What other tabs changed while this run was on its way.
      if (carried)
        catchUp().catch(function (/** @type {any} */ error) {
          console.warn('brickyard: the stored folder:', error);
        });
    }
    // The first store, or the word that there will be none (the stored folder could not be read).
    if (dirty.size > 0 || status.readError) pending = setTimeout(store, 0);
    notify();
    if (initialized) initialized();
  };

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
        if (shelf) shelf.tellDiskChange(disk.handle, [name]);
      },
      function (/** @type {any} */ error) {
        diskFailed(name, error);
      },
    );
  }

  // The lowest recovered-N.lvl that no file of the folder has.
  function freeRecoveredName() {
    var n = 1;
    while (FS.analyzePath(path + '/recovered-' + n + '.lvl').exists) ++n;
    return 'recovered-' + n + '.lvl';
  }

  // The first file, in name order, that holds exactly these bytes; null when none does.
  function fileHolding(/** @type {Uint8Array} */ bytes) {
    var all = names().sort();
    for (var i = 0; i < all.length; ++i) {
      if (FS.stat(path + '/' + all[i]).size === bytes.length && sameBytes(FS.readFile(path + '/' + all[i]), bytes)) {
        return all[i];
      }
    }
    return null;
  }

  var folder = {
    path: path,
    status: status,
    disk: disk,
    // folder_calls.js: whether a rename to this path waits for the disk or the store, and
    // the wait. A call into the program from the page (keeping the level before a restart)
    // must not sleep: its renames stay in /brickyard, and the page stores them afterwards
    // (for a disk folder, writes the file to the disk).
    callFromPage: false,
    // folder_calls.js: whether a path names a file right in the folder.
    holds: function (/** @type {string} */ to) {
      return nameIn(to) !== null;
    },
    waitsForDisk: function (/** @type {string} */ to) {
      return (!!disk || (!!stores && !status.readError)) && !this.callFromPage && nameIn(to) !== null;
    },
    beforeRename: function (/** @type {string} */ from, /** @type {string} */ to) {
      var bytes;
      try {
        bytes = FS.readFile(from);
      } catch (e) {
        return Promise.resolve(); // the rename itself fails
      }
      if (disk) return toDisk(nameIn(to), bytes);
      // The level and its temporary's end in one transaction, with what else changed.
      var changes = takeChanges();
      changes.set(nameIn(to), bytes);
      var fromName = nameIn(from);
      if (fromName !== null) changes.set(fromName, null);
      return storeChanges(changes).then(function (error) {
        if (error) {
          // The rename fails, so the save does; the names are stored again later as they
          // are then.
          if (Module.brickyardPage && Module.brickyardPage.folderStored) Module.brickyardPage.folderStored(error);
          throw new Error(error);
        }
        renamedStored = true;
      });
    },
    // folder_calls.js: the folder itself flushed (after a save's rename): what is left.
    flush: flush,
    // The disk folder read again, after another program changed it: what differs comes in.
    refresh: function () {
      if (!disk) return catchUp();
      return disk.io.readAll(disk.handle).then(
        function (/** @type {any} */ read) {
          disk.skipped = read.skipped;
          var found = new Map();
          names().forEach(function (/** @type {string} */ name) {
            found.set(name, null);
          });
          read.files.forEach(function (/** @type {Uint8Array} */ bytes, /** @type {string} */ name) {
            found.set(name, bytes);
          });
          takeIn(found, generationsOf(Array.from(found.keys())));
        },
        function (/** @type {any} */ error) {
          status.diskError = disk.name + ': ' + disk.io.describe(error);
          throw error;
        },
      );
    },
    // Numbered names are chosen by one tab at a time: resolves once this run holds the
    // lock, with this folder as stored (or as on the disk) now. namesChosen() stores what
    // changed meanwhile and lets the lock go.
    chooseNames: function () {
      if (!shelf || releaseNames) return Promise.resolve();
      return new Promise(function (resolve) {
        shelf
          .choosingNames(function () {
            return new Promise(function (release) {
              releaseNames = function () {
                release(undefined);
              };
              var upToDate = disk ? folder.refresh() : catchUp();
              upToDate
                .then(null, function (/** @type {any} */ error) {
                  console.warn('brickyard: the folder before choosing a name:', error);
                })
                .then(function () {
                  resolve(undefined);
                });
            });
          })
          .catch(function (/** @type {any} */ error) {
            console.warn('brickyard: no lock for numbered names:', error);
            resolve(undefined);
          });
      });
    },
    namesChosen: function () {
      var release = releaseNames;
      releaseNames = null;
      return flush().then(function (error) {
        if (release) release();
        return error;
      });
    },
    // A level kept as the lowest free recovered-N.lvl (never over a file), unless a file
    // holds it already: {outcome: 'there' | 'written', name}; rejects when it could not be
    // written. Under the names' lock.
    keepNumbered: function (/** @type {Uint8Array} */ bytes) {
      return folder
        .chooseNames()
        .then(function () {
          var there = fileHolding(bytes);
          if (there !== null) return {outcome: 'there', name: there};
          var name = freeRecoveredName();
          return folder.write(name, bytes).then(function (/** @type {any} */ error) {
            // Not stored: kept on this page only, so whatever else holds the level stays.
            if (error) throw new Error(error);
            return {outcome: 'written', name: name};
          });
        })
        .then(
          function (kept) {
            return folder.namesChosen().then(function () {
              return kept;
            });
          },
          function (error) {
            return folder.namesChosen().then(function () {
              throw error;
            });
          },
        );
    },
    // This run is dropped: other tabs' changes no longer come in.
    detach: function () {
      if (stopRemote) stopRemote();
      stopRemote = null;
    },
    // The names changed here and not stored yet (a new run takes them on).
    unstored: function () {
      var all = new Set(dirty);
      inFlight.forEach(function (_, name) {
        all.add(name);
      });
      return Array.from(all);
    },
    // Calls back (with an error text or null) once the folder as it is now is stored.
    store: function (/** @type {(error: string | null) => void} */ callback) {
      flush().then(callback);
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
    // Both resolve once the change is made: on the disk first, for a disk folder (and
    // reject, the folder unchanged, when the disk refuses it); in this folder and then
    // stored, for the browser's, with the store's error text (or null): a change the
    // storage refuses stays on this page, and folderStored says so.
    write: function (/** @type {string} */ name, /** @type {Uint8Array} */ bytes) {
      if (disk)
        return toDisk(name, bytes).then(function () {
          FS.writeFile(path + '/' + name, bytes);
          return null;
        });
      FS.writeFile(path + '/' + name, bytes);
      return flush();
    },
    remove: function (/** @type {string} */ name) {
      if (disk) {
        return disk.io
          .remove(disk.handle, name)
          .then(null, function (/** @type {any} */ error) {
            if (error && error.name === 'NotFoundError') return; // gone from the disk already
            diskFailed(name, error);
          })
          .then(function () {
            FS.unlink(path + '/' + name);
            if (shelf) shelf.tellDiskChange(disk.handle, [name]);
            return null;
          });
      }
      FS.unlink(path + '/' + name);
      return flush();
    },
  };
  return folder;
})();

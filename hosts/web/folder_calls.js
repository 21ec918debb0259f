// The program's renames and flushes, in place of Emscripten's own.
//
// A save puts its finished temporary file in place by a rename: the page first stores the
// level (in the browser's folder, with the temporary's end, in one transaction) or writes
// it to the disk folder (whole or not at all), and when that is refused the rename fails,
// so the editor says "Save Failed" and the stored file stays as it was. The program sleeps
// in the rename through Asyncify.
//
// A flush of the folder itself (after a save's rename) sleeps until what else changed in it
// is stored; a flush of a file in it does not wait, as the rename stores the file's bytes.
// A call into the program from the page (keeping the level before a restart) must not
// sleep, since the program itself is asleep: there both stay in memory, and the page
// stores or writes the folder afterwards.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$FS', '$PATH', '$SYSCALLS', '$Asyncify'],
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    var stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      if (!(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
    var folder = Module.brickyardFolder;
    if (!folder || folder.callFromPage || !FS.isDir(stream.node.mode) || PATH.normalize(stream.path) !== folder.path) {
      return 0;
    }
    return Asyncify.handleSleep(function (wakeUp) {
      folder.flush().then(function (error) {
        wakeUp(error ? 29 : 0); // EIO
      });
    });
  },

  __syscall_rename__deps: ['$FS', '$SYSCALLS', '$Asyncify'],
  __syscall_rename: function (oldPath, newPath) {
    var from = SYSCALLS.getStr(oldPath);
    var to = SYSCALLS.getStr(newPath);
    function rename() {
      try {
        FS.rename(from, to);
        return 0;
      } catch (e) {
        if (!(e instanceof FS.ErrnoError)) throw e;
        return -e.errno;
      }
    }
    var folder = Module.brickyardFolder;
    var at = to[0] === '/' ? to : FS.cwd() + '/' + to;
    // A name the folder cannot take (the one rule for a file's name, and no second name
    // alike but for case) fails as a disk would refuse it: the editor says "Save Failed".
    // Asked only when the program is not waking up in this call (it asked before it slept).
    if (folder && folder.holds(at) && Asyncify.state === Asyncify.State.Normal) {
      var top = stackSave();
      var why = UTF8ToString(Module._BrickyardNameRefused(allocateUTF8OnStack(at)));
      stackRestore(top);
      if (why) {
        if (Module.brickyardPage && Module.brickyardPage.nameRefused) {
          Module.brickyardPage.nameRefused(at.slice(at.lastIndexOf('/') + 1), why);
        }
        return -28; // EINVAL
      }
    }
    if (!folder || !folder.waitsForDisk(at)) return rename();
    return Asyncify.handleSleep(function (wakeUp) {
      folder.beforeRename(from, at).then(
        function () {
          wakeUp(rename());
        },
        function () {
          wakeUp(-29);
        },
      ); // EIO
    });
  },
});

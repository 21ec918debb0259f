// The program's renames and flushes, in place of Emscripten's own.
//
// A save puts its finished temporary file in place by a rename: with a disk folder open,
// the page first writes the level to the disk (whole or not at all), and when the disk
// refuses it the rename fails, so the editor says "Save Failed" and the file on the disk
// stays as it was. The program sleeps in the rename through Asyncify.
//
// A flush of a file in the stored folder stores the folder in IndexedDB and sleeps until it
// is stored, as Emscripten's own does. A call into the program from the page (keeping the
// level before a restart) must not sleep, since the program itself is asleep: there both
// stay in memory, and the page stores or writes the folder afterwards.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$FS', '$SYSCALLS', '$Asyncify'],
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    var stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      if (!(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
    var mount = stream.node.mount;
    var folder = Module.brickyardFolder;
    if (!mount.type.syncfs || (folder && folder.callFromPage)) return 0;
    return Asyncify.handleSleep(function (wakeUp) {
      mount.type.syncfs(mount, false, function (error) {
        wakeUp(error ? 29 : 0);
      }); // EIO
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

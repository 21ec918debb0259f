// The program's renames, made to wait for the folder on the disk. A save puts its finished
// temporary file in place by a rename: with a disk folder open, the page first writes the
// level to the disk (whole or not at all), and when the disk refuses it the rename fails,
// so the editor says "Save Failed" and the file on the disk stays as it was. Replaces
// Emscripten's own rename; the program sleeps in it through Asyncify.
mergeInto(LibraryManager.library, {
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
    if (!folder || !folder.waitsForDisk(at)) return rename();
    return Asyncify.handleSleep(function (wakeUp) {
      folder.beforeRename(from, at).then(function () { wakeUp(rename()); },
                                         function () { wakeUp(-29); });  // EIO
    });
  },
});

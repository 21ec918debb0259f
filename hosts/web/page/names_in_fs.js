// @ts-check
// A folder of Emscripten's in-memory file system keeps its entries in a plain object, so a
// file named "__proto__" vanishes into the object's prototype and readdir's
// hasOwnProperty breaks on a file named "hasOwnProperty". Module.brickyardOrdinaryNames,
// called before the program's folders are made (folder.js, and the level tool's runs in
// bridge.js), has every new folder keep its entries in an object with no prototype and
// readdir list that object's own keys: every name is an ordinary file. A part of both
// compiled programs (emcc --pre-js).
Module.brickyardOrdinaryNames = function () {
  var memfs = FS.filesystems.MEMFS;
  if (memfs.brickyardOrdinary) return;
  memfs.brickyardOrdinary = true;
  var create = memfs.createNode;
  /** @param {any} node */
  function readdir(node) {
    return ['.', '..'].concat(Object.keys(node.contents));
  }
  memfs.node_ops.readdir = readdir;
  if (memfs.ops_table) memfs.ops_table.dir.node.readdir = readdir;
  memfs.createNode = function () {
    var node = create.apply(memfs, arguments);
    if (FS.isDir(node.mode)) node.contents = Object.create(null);
    return node;
  };
};

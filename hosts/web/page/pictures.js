// Bricks from pictures: a PNG becomes the brick bitmap the loader reads by the level tool's
// own converter (the code behind brickyard-level brick, on libpng and zlib, in the module
// of tool.js), so every browser makes the tool's bytes from the same file and refuses what
// the tool refuses, with its reason. The browser's own picture decoder is not used. The
// rules are those of docs/bricks.md.
'use strict';

window.brickyardPictures = (function () {
  // Resolves to {bytes} (the bitmap) or {refused: reason}.
  function brickFromPng(bytes) {
    return window.brickyardTool.run({'in.png': bytes}, ['brick']).then(function (result) {
      var bmp = result.status === 0 ? result.read('/folder/out.bmp') : null;
      if (bmp) return {bytes: bmp};
      return {refused: result.text.trim() || 'it could not be converted'};
    });
  }

  return {brickFromPng: brickFromPng};
})();

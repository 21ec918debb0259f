// Bricks from pictures: a PNG of 32 x 16 or 32 x 32 pixels becomes the brick bitmap the
// loader reads, a 24-bit BMP with the usual 54-byte header and a positive height, whose
// first pixel row is the picture's top row (the loader puts the file's first row at the
// top of the brick). The browser's own decoder reads the PNG with colour-space
// conversion and alpha premultiplication off, so pixel values pass through unchanged;
// transparency is composited over black. The rules are those of docs/bricks.md.
'use strict';

window.brickyardPictures = (function () {
  var WIDTH = 32;

  // The 54-byte header: "BM", file size, pixel offset 54, a 40-byte info header of
  // 32 x rows, one plane, 24 bits, no compression, the pixel bytes' size.
  function bitmapHeader(view, rows) {
    var pixelBytes = WIDTH * rows * 3;
    view.setUint8(0, 0x42);
    view.setUint8(1, 0x4D);
    view.setUint32(2, 54 + pixelBytes, true);
    view.setUint32(10, 54, true);
    view.setUint32(14, 40, true);
    view.setInt32(18, WIDTH, true);
    view.setInt32(22, rows, true);
    view.setUint16(26, 1, true);
    view.setUint16(28, 24, true);
    view.setUint32(34, pixelBytes, true);
    view.setInt32(38, 2835, true);  // 72 dpi, as pixels a metre
    view.setInt32(42, 2835, true);
  }

  // RGBA bytes of a picture 32 wide, top row first, to the brick bitmap.
  function brickFromRgba(rgba, rows) {
    var bytes = new Uint8Array(54 + WIDTH * rows * 3);
    bitmapHeader(new DataView(bytes.buffer), rows);
    for (var i = 0, o = 54; i < WIDTH * rows; ++i, o += 3) {
      bytes[o] = rgba[4 * i + 2];
      bytes[o + 1] = rgba[4 * i + 1];
      bytes[o + 2] = rgba[4 * i];
    }
    return bytes;
  }

  var SIGNATURE = [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A];

  // Resolves to {bytes} (the bitmap) or {refused: reason}. A file that does not start
  // as a PNG does is no PNG, though the browser would decode other kinds of picture.
  function brickFromPng(bytes) {
    if (bytes.length < 8 || SIGNATURE.some(function (byte, i) { return bytes[i] !== byte; })) {
      return Promise.resolve({refused: 'it is not a PNG file'});
    }
    var blob = new Blob([bytes], {type: 'image/png'});
    return createImageBitmap(blob, {colorSpaceConversion: 'none', premultiplyAlpha: 'none'})
      .then(function (picture) {
        var width = picture.width, rows = picture.height;
        if (width !== WIDTH || (rows !== 16 && rows !== 32)) {
          picture.close();
          return {refused: 'it is ' + width + ' × ' + rows + ' pixels; a brick picture is 32 × 16 or 32 × 32'};
        }
        // Drawn over opaque black, each pixel is its colour times its alpha: the
        // picture composited over black, with nothing left to premultiply.
        var canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = rows;
        var context = canvas.getContext('2d', {alpha: false, willReadFrequently: true});
        context.fillStyle = '#000';
        context.fillRect(0, 0, width, rows);
        context.drawImage(picture, 0, 0);
        picture.close();
        return {bytes: brickFromRgba(context.getImageData(0, 0, width, rows).data, rows)};
      }, function () {
        return {refused: 'it does not decode as a picture'};
      });
  }

  return {brickFromPng: brickFromPng};
})();

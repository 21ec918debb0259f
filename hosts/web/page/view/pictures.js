// @ts-check
// The panel's pictures as nodes: the bricks the check read back from the editor's
// screen, a brick file's own pixels, a level's picture as brickyard-level render draws it.
import {sameBytes} from '../util.js';

/**
 * @typedef {import('../types.js').CheckResult} CheckResult
 * @typedef {import('../types.js').FolderFile} FolderFile
 * @typedef {import('../types.js').FileFacts} FileFacts
 */

/** @param {number} rows */
function brickCanvas(rows) {
  const canvas = document.createElement('canvas');
  canvas.width = 32;
  canvas.height = rows;
  canvas.className = 'brick';
  canvas.setAttribute('aria-hidden', 'true');
  return canvas;
}

/**
 * A brick's picture from RGB pixels, or BGR ones bottom row first as a bitmap holds them.
 * @param {number} rows
 * @param {(i: number) => [number, number, number]} pixel
 */
function drawBrick(rows, pixel) {
  const canvas = brickCanvas(rows);
  const context = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
  const image = context.createImageData(32, rows);
  for (let i = 0; i < 32 * rows; ++i) {
    const [r, g, b] = pixel(i);
    image.data[4 * i] = r;
    image.data[4 * i + 1] = g;
    image.data[4 * i + 2] = b;
    image.data[4 * i + 3] = 255;
  }
  context.putImageData(image, 0, 0);
  return canvas;
}

/**
 * The brick of a code as the editor shows it: the check's bricks.rgb holds them in code
 * order, 32 pixels wide, as many rows as bricks.txt gives each.
 * @param {CheckResult} check
 * @param {number} code
 */
export function editorBrick(check, code) {
  const pixels = check.brickPixels;
  if (!pixels || code < 1 || code > check.brickRows.length) return null;
  let at = 0;
  for (let i = 0; i < code - 1; ++i) at += 32 * 3 * check.brickRows[i];
  const start = at;
  return drawBrick(check.brickRows[code - 1], (i) => [
    pixels[start + 3 * i],
    pixels[start + 3 * i + 1],
    pixels[start + 3 * i + 2],
  ]);
}

/**
 * A brick the list does not name, which the editor does not load: its file's own pixels
 * as the check read them (the file's first row at the top); null for a file whose header
 * describes no brick.
 * @param {FileFacts} facts
 */
export function fileBrick(facts) {
  const pixels = facts.pixels;
  if (!pixels) return null;
  return drawBrick(pixels.length / 96, (i) => [pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]]);
}

/** @type {WeakMap<Uint8Array, string>} */
const urls = new WeakMap();
/** @type {string[]} */
let made = [];
/** @type {CheckResult | null} */
let urlsOf = null;

/**
 * A level's picture as brickyard-level render draws it (1024 x 320), shown at 1/4; none
 * while the check has not drawn the level's present bytes.
 * @param {CheckResult} check
 * @param {FolderFile} file
 */
export function levelPicture(check, file) {
  if (urlsOf !== check) {
    // The pictures of an earlier check are no longer shown.
    for (const url of made) URL.revokeObjectURL(url);
    made = [];
    urlsOf = check;
  }
  const known = check.files.get(file.name);
  if (!known || !known.png || !sameBytes(known.bytes, file.bytes)) return null;
  let url = urls.get(known.png);
  if (!url) {
    url = URL.createObjectURL(new Blob([/** @type {Uint8Array<ArrayBuffer>} */ (known.png)], {type: 'image/png'}));
    urls.set(known.png, url);
    made.push(url);
  }
  const image = document.createElement('img');
  image.className = 'level';
  image.width = 1024;
  image.height = 320;
  image.alt = '';
  image.src = url;
  return image;
}

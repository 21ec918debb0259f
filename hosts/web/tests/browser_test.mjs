// The editor in headless Chromium, as a designer uses the page: brings a brick library
// (BMP bricks, a PNG brick, Bricks.lst) through the file chooser, restarts the editor
// on it, types a session and checks the canvas's grid window against the headless
// host's screenshots of the same keys on the same folder, the library report against
// the level tool's check, the PNG conversion against an independent one, the folder
// in and out as a .zip, reloads, offline use, saves under names that lead out of the
// folder, and every bad input (each refused with its message, the folder unchanged).
//
// node browser_test.mjs --web DIR --chromium PATH --expected DIR --fixtures DIR
//   --expected holds what web_browser.sh prepared: saved.png, loaded.png, uploaded.png,
//   savefail.png (headless screenshots), web1.lvl, upload.lvl, check.txt (the level
//   tool's check of the folder), library/ (the files to add), folder/ (the folder as
//   the page must hold it once they are added, the headless host's folder) and samples/
//   (the files the page ships).
//   --fixtures: tests/fixtures/png, PNGs and the bitmaps an independent conversion makes.
// node browser_test.mjs --web DIR --chromium PATH --names "a|b|c"
//   only checks that the page's folder lists those names ("|" between them; a WEB_LIBRARY build).
import fs from 'node:fs';
import path from 'node:path';
import {chromium} from 'playwright-core';
import {serve} from './serve.mjs';
import {differences, readPngRgb} from './screens.mjs';
import {CHROMIUM_ARGS, collectProblems, pageWaits, parseArgs, pngRefusals, status} from './support.mjs';

const args = parseArgs(['web', 'chromium']);
const expected = (name) => path.join(args.expected, name);
const GRID = {x: 0, y: 0, width: 640, height: 320}; // the grid window
const LINE = {x: 64, y: 440, width: 304, height: 8}; // the prompt and message line

// ---- The page ----
const {waitFor, settle, startEditor, folderSettled} = pageWaits({timeoutMs: 30000, statusChars: 2000});

async function press(page, keys) {
  for (const key of keys) {
    if (key.text !== undefined) await page.keyboard.type(key.text);
    else await page.keyboard.press(key);
  }
}

async function canvasRgba(page, area) {
  return Buffer.from(
    await page.evaluate(({x, y, width, height}) => Array.from(window.brickyard.pixels(x, y, width, height)), area),
  );
}

async function checkGrid(page, shotName) {
  const {wrong, first} = differences(await canvasRgba(page, GRID), readPngRgb(expected(shotName)), GRID);
  if (wrong > 0) {
    const shot = path.join(args.expected, `browser-${shotName}`);
    await page.screenshot({path: shot});
    throw new Error(
      `grid window differs from ${shotName} in ${wrong} pixels, first at ${first}; ` + `page screenshot in ${shot}`,
    );
  }
  console.log(`ok: grid window matches the headless host's ${shotName}`);
}

// The folder as the page holds it: name -> bytes.
// (Objects with no prototype: a file may be named "__proto__".)
async function folderFiles(page) {
  const files = await page.evaluate(() => {
    const all = window.brickyard.folder().snapshot();
    return Object.keys(all).map((name) => [name, Array.from(all[name])]);
  });
  const result = Object.create(null);
  for (const [name, bytes] of files.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0))) {
    result[name] = Buffer.from(bytes);
  }
  return result;
}

function sameFolder(have, want, what) {
  const haveNames = Object.keys(have).sort(),
    wantNames = Object.keys(want).sort();
  if (haveNames.join('\n') !== wantNames.join('\n')) {
    throw new Error(`${what}: the folder holds [${haveNames.join(', ')}], not [${wantNames.join(', ')}]`);
  }
  for (const name of wantNames) {
    if (!have[name].equals(want[name])) throw new Error(`${what}: ${name} differs`);
  }
}

function readFolder(dir) {
  const files = {};
  for (const name of fs.readdirSync(dir).sort()) files[name] = fs.readFileSync(path.join(dir, name));
  return files;
}

// The message line after an action; the action's own messages ("Adding …") are passed.
async function messageAfter(page, action) {
  await page.evaluate(() => {
    document.getElementById('message').textContent = '';
  });
  await action();
  await page.waitForFunction(() => {
    const text = document.getElementById('message').textContent;
    return text !== '' && !text.startsWith('Adding ');
  });
  return page.textContent('#message');
}

function file(name, buffer) {
  return {name, mimeType: 'application/octet-stream', buffer};
}

async function addFiles(page, files) {
  return messageAfter(page, () => page.setInputFiles('#add-files', files));
}

const SAVE = [
  'ArrowRight',
  'ArrowDown',
  {text: '+'},
  'Space',
  'ArrowRight',
  {text: '+'},
  'Space',
  'ArrowDown',
  'ArrowDown',
  'Space',
  'ArrowLeft',
  {text: '+'},
  'Space',
  'ArrowUp',
  'Shift+F1',
  {text: 'web1.lvl'},
  'Enter',
];
const LOAD = (name) => ['Shift+F2', {text: name}, 'Enter'];
const SAVE_AS = (name) => ['Shift+F1', {text: name}, 'Enter'];

// ---- The steps ----

let url = ''; // the served page's address

// Answers for window.confirm, in order; a question with no answer waiting fails the test.
const answers = [];
const questions = [];
const questionsAsked = () => questions.length;
function answer(...values) {
  answers.push(...values);
}

async function checkNames(page) {
  const want = args.names.split('|').sort();
  await page.goto(url);
  await startEditor(page);
  await folderSettled(page);
  const have = (await status(page)).folder.map((f) => f.name).sort();
  for (const name of want) {
    if (!have.includes(name)) throw new Error(`the page's folder lacks ${name}: it lists ${have.join(', ')}`);
  }
  console.log(`ok: a page built with the library ${want.join(', ')} lists every name`);
}

// What a violation of the page's Content-Security-Policy makes the page say (the browser
// says it too): an error, which fails the test.
function reportViolations() {
  document.addEventListener('securitypolicyviolation', (event) => {
    console.error(`Content-Security-Policy: ${event.violatedDirective} refused ${event.blockedURI}`);
  });
}

async function firstVisit(page) {
  const response = await page.goto(url);
  const headers = response.headers();
  const meta = await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', 'content');
  if (
    !/script-src 'self' 'wasm-unsafe-eval'/.test(headers['content-security-policy'] || '') ||
    !/frame-ancestors 'none'/.test(headers['content-security-policy']) ||
    headers['x-content-type-options'] !== 'nosniff' ||
    !meta ||
    !/object-src 'none'/.test(meta)
  ) {
    throw new Error(
      `the page's policy: header "${headers['content-security-policy']}", ` +
        `nosniff "${headers['x-content-type-options']}", meta "${meta}"`,
    );
  }
  await startEditor(page);
  if (!(await page.evaluate(() => document.activeElement.id === 'screen'))) {
    throw new Error('the canvas does not have the keyboard focus after loading');
  }
  const before = await status(page);
  await page.waitForTimeout(500);
  const after = await status(page);
  const presented = after.presentations - before.presentations;
  const refreshed = after.refreshes - before.refreshes;
  if (presented < 1 || presented > refreshed + 2) {
    throw new Error(`${presented} presentations in ${refreshed} display refreshes`);
  }
  console.log(`ok: ${presented} presentations in ${refreshed} display refreshes`);
  await folderSettled(page);
  const s = await status(page);
  const kinds = Object.fromEntries(s.folder.map((f) => [f.name, f.kind]));
  if (
    kinds['Bricks.lst'] !== 'list' ||
    kinds['demo.lvl'] !== 'level' ||
    kinds['red.bmp'] !== 'brick' ||
    kinds['pillar.bmp'] !== 'tall' ||
    s.restarts !== 1
  ) {
    throw new Error(`the first visit's folder: ${JSON.stringify(s.folder)}, restarts ${s.restarts}`);
  }
  const rows = await page.$$eval('#folder [data-name]', (all) => all.map((row) => row.dataset.name));
  if (rows.join('\n') !== s.folder.map((f) => f.name).join('\n')) throw new Error('the panel rows are not the folder');
  console.log('ok: the first visit shows the samples, each with what it is to the editor');
}

// The library through the file chooser: a replacement asked once and declined changes
// nothing; accepted, the folder is the headless host's.
async function addLibrary(page) {
  const library = fs
    .readdirSync(expected('library'))
    .sort()
    .map((name) => file(name, fs.readFileSync(path.join(expected('library'), name))));
  const before = await folderFiles(page);
  answer(false);
  let text = await addFiles(page, library);
  if (!/Nothing was added/.test(text) || questions.length !== 1) {
    throw new Error(`declining the replacement: "${text}" after ${questions.length} questions`);
  }
  sameFolder(await folderFiles(page), before, 'after a declined replacement');
  answer(true);
  text = await addFiles(page, library);
  if (!/Added/.test(text) || !/restart/i.test(text) || questionsAsked() !== 2) {
    throw new Error(`adding the library: "${text}" after ${questions.length} questions`);
  }
  await folderSettled(page);
  sameFolder(await folderFiles(page), readFolder(expected('folder')), 'after adding the library');
  if ((await page.isVisible('#message button')) !== true) throw new Error('the message offers no restart');
  console.log('ok: the library is added, a replacement asked once; declined, nothing changed');
}

// A restart asks only when a level on the screen is unsaved.
async function restart(page) {
  const asked = questions.length;
  await page.click('#restart');
  await waitFor(page, 'the second run', (s) => s.restarts === 2);
  await startEditor(page);
  if (questions.length !== asked) throw new Error('restarting an editor with nothing unsaved asked first');
  await page.focus('#screen');
}

async function session(page) {
  await press(page, SAVE);
  await settle(page);
  await checkGrid(page, 'saved.png');
  await folderSettled(page);
  const s = await status(page);
  const saved = s.folder.find((f) => f.name === 'web1.lvl');
  if (!saved || saved.kind !== 'level') throw new Error('web1.lvl is not in the folder panel as a level');
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('#folder [data-name="web1.lvl"] .download'),
  ]);
  const downloaded = fs.readFileSync(await download.path());
  if (download.suggestedFilename() !== 'web1.lvl' || !downloaded.equals(fs.readFileSync(expected('web1.lvl')))) {
    throw new Error(`the downloaded ${download.suggestedFilename()} is not the level the headless host saved`);
  }
  console.log("ok: the saved level, downloaded, is the headless host's");
  if (s.libraryReport !== fs.readFileSync(expected('check.txt'), 'latin1')) {
    throw new Error(
      `the library report is not brickyard-level check's:\n${s.libraryReport}\n---\n` +
        fs.readFileSync(expected('check.txt'), 'latin1'),
    );
  }
  console.log("ok: the library report is brickyard-level check's, line for line");
}

// The panel's pictures against brickyard-level render on the same folder: each brick of the
// library as the editor shows it (row.png: codes 1 to 4 side by side at the top) and the saved
// level (web1-render.png), pixel for pixel.
async function panelPictures(page) {
  const shown = await page.evaluate(async () => {
    /** @type {HTMLCanvasElement[]} */
    const canvases = Array.from(document.querySelectorAll('#folder [data-code] canvas.brick'));
    const bricks = canvases.map((canvas) => ({
      code: Number(/** @type {HTMLElement} */ (canvas.closest('[data-code]')).dataset.code),
      width: canvas.width,
      height: canvas.height,
      rgba: Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data),
    }));
    /** @type {HTMLImageElement | null} */
    const image = document.querySelector('#folder [data-name="web1.lvl"] img.level');
    // The picture's pixels as the page draws them (the page's policy lets it fetch no blob:).
    let picture = null;
    if (image) {
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
      context.drawImage(image, 0, 0);
      const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
      const rgb = [];
      for (let i = 0; i < rgba.length; i += 4) rgb.push(rgba[i], rgba[i + 1], rgba[i + 2]);
      picture = {width: canvas.width, height: canvas.height, rgb};
    }
    return {bricks, picture};
  });
  const row = readPngRgb(expected('row.png'));
  if (shown.bricks.map((b) => b.code).join(' ') !== '1 2 3 4') {
    throw new Error(`the library shows the pictures of codes ${shown.bricks.map((b) => b.code).join(' ')}`);
  }
  for (const brick of shown.bricks) {
    const area = {x: 32 * (brick.code - 1), y: 0, width: brick.width, height: brick.height};
    const {wrong, first} = differences(Buffer.from(brick.rgba), row, area);
    if (wrong > 0)
      throw new Error(`brick ${brick.code} differs from the tool's render in ${wrong} pixels, first at ${first}`);
  }
  if (!shown.picture) throw new Error('web1.lvl has no picture in the panel');
  const have = shown.picture;
  const want = readPngRgb(expected('web1-render.png'));
  if (have.width !== want.width || have.height !== want.height || !Buffer.from(have.rgb).equals(want.rgb)) {
    throw new Error(`the panel's picture of web1.lvl (${have.width} x ${have.height}) is not brickyard-level render's`);
  }
  console.log("ok: the panel's bricks and level picture are brickyard-level render's, pixel for pixel");
}

// Every fixture PNG through the page's conversion: the bitmap brickyard-level brick makes,
// byte for byte, or refused with the tool's reason (expected/refused.txt).
async function pictures(page) {
  const dir = args.fixtures;
  const expectedDir = path.join(dir, 'expected');
  const refusals = pngRefusals(dir);
  let count = 0,
    refusedCount = 0;
  for (const name of fs
    .readdirSync(dir)
    .filter((n) => n.endsWith('.png'))
    .sort()) {
    const want = path.join(expectedDir, name.replace(/\.png$/, '.bmp'));
    const result = await page.evaluate(
      async (bytes) => {
        const converted = await window.brickyardPictures.brickFromPng(new Uint8Array(bytes));
        return converted.refused ? {refused: converted.refused} : {bytes: Array.from(converted.bytes)};
      },
      Array.from(fs.readFileSync(path.join(dir, name))),
    );
    if (fs.existsSync(want)) {
      if (result.refused) throw new Error(`${name} was refused: ${result.refused}`);
      if (!Buffer.from(result.bytes).equals(fs.readFileSync(want))) {
        throw new Error(`${name} converts to other bytes than expected/${path.basename(want)}`);
      }
      ++count;
    } else if (result.refused !== refusals[name]) {
      throw new Error(
        `${name}: ${result.refused ? `refused with "${result.refused}"` : 'converted'}, ` +
          `where the tool says "${refusals[name]}"`,
      );
    } else {
      ++refusedCount;
    }
  }
  console.log(
    `ok: ${count} fixture PNGs convert to the tool's bitmaps byte for byte, ` +
      `${refusedCount} damaged ones refused with the tool's reasons`,
  );
}

async function drop(page, files) {
  return messageAfter(page, () =>
    page.evaluate(
      (list) => {
        const transfer = new DataTransfer();
        for (const f of list) transfer.items.add(new File([new Uint8Array(f.bytes)], f.name));
        document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
      },
      files.map((f) => ({name: f.name, bytes: Array.from(f.buffer)})),
    ),
  );
}

async function dropAndArchive(page) {
  const text = await drop(page, [file('dropped.txt', Buffer.from('notes\n'))]);
  await folderSettled(page);
  const dropped = (await folderFiles(page))['dropped.txt'];
  if (!/Added dropped\.txt/.test(text) || !dropped || dropped.toString() !== 'notes\n') {
    throw new Error(`the dropped file: "${text}"`);
  }
  console.log('ok: a dropped file is added');

  const before = await folderFiles(page);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-all')]);
  const zip = fs.readFileSync(await download.path());
  const names = Object.keys(before);
  answer(...names.map(() => true));
  for (const name of names) {
    await page.click(`#folder [data-name="${name}"] .delete`);
    await page.waitForSelector(`#folder [data-name="${name}"]`, {state: 'detached'});
  }
  await folderSettled(page);
  if (Object.keys(await folderFiles(page)).length !== 0) throw new Error('deleting every file left some');
  const added = await addFiles(page, [{name: download.suggestedFilename(), mimeType: 'application/zip', buffer: zip}]);
  await folderSettled(page);
  sameFolder(await folderFiles(page), before, `after adding ${download.suggestedFilename()} back (${added})`);
  console.log('ok: download all, delete everything, add the archive back: the folder byte for byte');

  await page.reload();
  await startEditor(page);
  await folderSettled(page);
  sameFolder(await folderFiles(page), before, 'after a reload');
  console.log('ok: the folder is kept over a reload');
  return before;
}

// Saves under names that lead out of the folder: each is refused with "Save Failed" or
// kept in the folder, found there after a reload.
const ESCAPES = [
  '../up.lvl',
  '/up.lvl',
  '/tmp/up.lvl',
  '../../up2.lvl',
  'nosuch/x.lvl',
  '../brickyard/in.lvl',
  '/brickyard/abs.lvl',
  './dot.lvl',
];
// Names typed at the prompt that no disk of every system can hold, or that differ from a
// file of the folder only in case: each "Save Failed".
const UNFIT = ['CON', 'nul.lvl', 'a<b.lvl', 'what?.lvl', 'level.', 'WEB1.LVL'];
async function escapes(page) {
  await press(page, LOAD('web1.lvl'));
  await settle(page);
  const failed = readPngRgb(expected('savefail.png'));
  const refused = [];
  for (const name of [...ESCAPES, ...UNFIT]) {
    await press(page, SAVE_AS(name));
    await settle(page);
    let saidFailed = false;
    for (let i = 0; i < 10 && !saidFailed; ++i) {
      saidFailed = differences(await canvasRgba(page, LINE), failed, LINE).wrong === 0;
      if (!saidFailed) await page.waitForTimeout(30);
    }
    if (saidFailed) refused.push(name);
    await page.waitForTimeout(600); // the message line clears after 28 frames
  }
  await page.reload();
  await startEditor(page);
  await folderSettled(page);
  const files = await folderFiles(page);
  const level = fs.readFileSync(expected('web1.lvl'));
  for (const name of ESCAPES) {
    const kept = files[path.posix.basename(name)];
    const found = kept !== undefined && kept.equals(level);
    if (refused.includes(name) === found) {
      throw new Error(
        `saving as ${name}: ${
          found ? 'kept and also said "Save Failed"' : 'no "Save Failed", and not in the folder after a reload'
        }`,
      );
    }
  }
  const taken = UNFIT.filter((name) => !refused.includes(name) || files[name] !== undefined);
  if (taken.length > 0) throw new Error(`saving as ${taken.join(', ')}: no "Save Failed", or the file is there`);
  if (!refused.includes('../up.lvl') || refused.includes('../brickyard/in.lvl')) {
    throw new Error(`refused: ${refused.join(', ')}`);
  }
  console.log(
    `ok: names out of the folder are refused with "Save Failed" (${refused.join(', ')}), ` + 'the others kept in it',
  );
  for (const name of ['up.lvl', 'in.lvl', 'abs.lvl', 'dot.lvl', 'x.lvl', 'up2.lvl']) {
    if (files[name]) {
      answer(true);
      await page.click(`#folder [data-name="${name}"] .delete`);
    }
  }
  await folderSettled(page);
}

async function offline(page, context) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await context.setOffline(true);
  try {
    await page.reload();
    await startEditor(page);
    await page.focus('#screen');
    await press(page, [...LOAD('web1.lvl'), ...SAVE_AS('offline.lvl')]);
    await settle(page);
    await checkGrid(page, 'loaded.png');
    await folderSettled(page);
    if (!(await folderFiles(page))['offline.lvl']) throw new Error('offline, the editor saved nothing');
  } finally {
    await context.setOffline(false);
  }
  console.log('ok: offline, the page opens from its service worker and the editor works');
}

// A zip whose entry lies about its CRC-32 or its size, in both of its headers.
function lie(zip, what) {
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const central = zip.readUInt32LE(end + 16);
  const local = zip.readUInt32LE(central + 42);
  const out = Buffer.from(zip);
  if (what === 'crc') {
    out.writeUInt32LE(out.readUInt32LE(central + 16) ^ 1, central + 16);
    out.writeUInt32LE(out.readUInt32LE(local + 14) ^ 1, local + 14);
  } else {
    out.writeUInt32LE(out.readUInt32LE(central + 24) - 1, central + 24);
    out.writeUInt32LE(out.readUInt32LE(local + 22) - 1, local + 22);
  }
  return out;
}

// Files made in the page and dropped on it: [{name, size}], or archives of count files;
// the long tasks counted from the drop on (not while the files are made).
async function dropMade(page, made) {
  await page.evaluate((list) => {
    const files = [];
    for (const one of list) {
      if (one.archives) {
        for (let k = 0; k < one.archives; ++k) {
          const entries = Object.create(null);
          for (let i = 0; i < one.count; ++i) entries[`p${k}-${i}.txt`] = new Uint8Array(8);
          files.push(new File([fflate.zipSync(entries)], `pack${k}.zip`));
        }
      } else if (one.size > 64 * 1024 * 1024) {
        // A file too large to make: one that says its size and cannot be read.
        files.push({name: one.name, size: one.size, arrayBuffer: () => Promise.reject(new Error('read'))});
      } else {
        files.push(new File([new Uint8Array(one.size)], one.name));
      }
    }
    window.brickyardTestDrop = files;
  }, made);
  await page.waitForTimeout(200);
  return messageAfter(page, () =>
    page.evaluate(() => {
      window.brickyardTestSince = performance.now();
      const event = new Event('drop', {bubbles: true, cancelable: true});
      Object.defineProperty(event, 'dataTransfer', {
        value: {types: ['Files'], items: [], files: window.brickyardTestDrop},
      });
      document.body.dispatchEvent(event);
    }),
  );
}

// One pick or drop over the batch's limits: refused whole before the folder changes, the
// page never held up for more than 100 ms.
async function batches(page) {
  await page.evaluate(() => {
    window.brickyardTestLongest = 0;
    window.brickyardTestSince = Infinity;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (entry.startTime < window.brickyardTestSince) continue;
        window.brickyardTestLongest = Math.max(window.brickyardTestLongest, entry.duration);
      }
    }).observe({type: 'longtask'});
  });
  /** @type {[string, object[], RegExp][]} */
  const cases = [
    [
      '17 files of 4 MiB',
      Array.from({length: 17}, (_, i) => ({name: `big${i}.txt`, size: 4 * 1024 * 1024})),
      /come to 68\sMiB.*at most 64 MiB/,
    ],
    ['1001 files', Array.from({length: 1001}, (_, i) => ({name: `n${i}.txt`, size: 4})), /1001 files at once/],
    ['30 archives of 40 files', [{archives: 30, count: 40}], /pack\d+\.zip holds 40 entries.*at most 1000 files/],
    [
      'a level of 600 MiB',
      [{name: 'huge.lvl', size: 600 * 1024 * 1024}],
      /huge\.lvl is 600\sMiB.*a level is 640 bytes/,
    ],
  ];
  const before = await folderFiles(page);
  for (const [what, made, message] of cases) {
    await page.evaluate(() => {
      window.brickyardTestLongest = 0;
    });
    const text = await dropMade(page, made);
    await page.waitForTimeout(100); // the long tasks are told after they end
    const longest = await page.evaluate(() => window.brickyardTestLongest);
    if (!message.test(text) || !/^Nothing was added/.test(text)) throw new Error(`${what}: the message says "${text}"`);
    if (longest > 100) throw new Error(`${what}: the page was held up for ${Math.round(longest)} ms`);
    await folderSettled(page);
    sameFolder(await folderFiles(page), before, what);
  }
  console.log(`ok: ${cases.length} batches over the limits refused whole, the page never held up over 100 ms`);
}

// Names that are also the names of an object's own machinery are ordinary files.
async function objectNames(page) {
  const names = ['constructor', 'toString', '__proto__', 'hasOwnProperty.bmp'];
  let text = await addFiles(
    page,
    names.slice(0, 2).map((name) => file(name, Buffer.from(name))),
  );
  const zip = Buffer.from(
    await page.evaluate(() => {
      const files = Object.create(null);
      files['__proto__'] = new TextEncoder().encode('__proto__');
      files['hasOwnProperty.bmp'] = new TextEncoder().encode('hasOwnProperty.bmp');
      return Array.from(fflate.zipSync(files));
    }),
  );
  text += ' ' + (await addFiles(page, [file('objects.zip', zip)]));
  await folderSettled(page);
  const files = await folderFiles(page);
  const rows = (await status(page)).folder.map((row) => row.name);
  for (const name of names) {
    if (!files[name] || files[name].toString() !== name || !rows.includes(name)) {
      throw new Error(`${name} is not an ordinary file of the folder: "${text}", rows ${rows.join(', ')}`);
    }
  }
  answer(...names.map(() => true));
  for (const name of names) {
    await page.click(`#folder [data-name="${name}"] .delete`);
    await page.waitForSelector(`#folder [data-name="${name}"]`, {state: 'detached'});
  }
  await folderSettled(page);
  console.log(`ok: files named ${names.join(', ')} are ordinary files`);
}

// A file renamed in the panel: to a name the rule refuses (each with its reason, the
// folder unchanged), then to one it takes, and back.
async function renames(page) {
  const rename = (from, to) =>
    messageAfter(page, async () => {
      answer(to);
      await page.click(`#folder [data-name="${from}"] .rename`);
    });
  const before = await folderFiles(page);
  /** @type {[string, RegExp][]} */
  const refusals = [
    ['CON', /device names/],
    ['a\\b.txt', /separates folders/],
    ['what?.txt', /Windows keeps for itself/],
    ['RED.BMP', /red\.bmp \(in the folder\) and RED\.BMP would be one file/],
  ];
  for (const [to, why] of refusals) {
    const text = await rename('dropped.txt', to);
    if (!/^dropped\.txt was not renamed/.test(text) || !why.test(text)) throw new Error(`renamed to ${to}: "${text}"`);
    await folderSettled(page);
    sameFolder(await folderFiles(page), before, `a refused rename to ${to}`);
  }
  let text = await rename('dropped.txt', 'notes.txt');
  await folderSettled(page);
  const renamed = await folderFiles(page);
  if (
    !/dropped\.txt is now notes\.txt/.test(text) ||
    renamed['dropped.txt'] ||
    !renamed['notes.txt']?.equals(before['dropped.txt'])
  ) {
    throw new Error(`a rename to notes.txt: "${text}"`);
  }
  text = await rename('notes.txt', 'dropped.txt');
  await folderSettled(page);
  sameFolder(await folderFiles(page), before, `renamed back (${text})`);
  console.log('ok: a rename in the panel keeps to the name rule; a name it takes renames the file');
}

// Each refused with its message, the folder as it was.
async function badInputs(page, context) {
  const png = (name) => fs.readFileSync(path.join(args.fixtures, name));
  const zipOf = (entries) =>
    page
      .evaluate((list) => {
        const files = {};
        for (const entry of list) files[entry.name] = new Uint8Array(entry.size);
        return Array.from(fflate.zipSync(files, {level: 9}));
      }, entries)
      .then((bytes) => Buffer.from(bytes));
  const many = await zipOf(Array.from({length: 1001}, (_, i) => ({name: `f${i}.txt`, size: 1})));
  const big = await zipOf([{name: 'big.txt', size: 4 * 1024 * 1024 + 1}]);
  const overLevel = await zipOf([{name: 'long.lvl', size: 641}]);
  const huge = await zipOf(Array.from({length: 17}, (_, i) => ({name: `h${i}.txt`, size: 4 * 1024 * 1024})));
  const good = await zipOf([{name: 'one.txt', size: 3}]);
  const cut = good.subarray(0, good.length - 10);
  const evil = await zipOf([{name: '..\\..\\evil.bmp', size: 4}]);
  const escape = await zipOf([{name: '\x1b[31mred.bmp', size: 4}]);
  const lyingCrc = lie(await zipOf([{name: 'crc.lvl', size: 640}]), 'crc');
  const lyingSize = lie(await zipOf([{name: 'size.lvl', size: 640}]), 'size');
  /** @type {[string, () => Promise<string>, RegExp][]} */
  const cases = [
    ['a PNG of 33 x 16', () => addFiles(page, [file('wide.png', png('bad-33x16.png'))]), /wide\.png.*33 x 16 pixels/],
    ['a PNG of 32 x 48', () => addFiles(page, [file('high.png', png('bad-32x48.png'))]), /high\.png.*32 x 48 pixels/],
    [
      'a PNG that does not decode',
      () => addFiles(page, [file('cut.png', png('bad-truncated.png'))]),
      /cut\.png.*truncated PNG/,
    ],
    ['a BMP named .png', () => addFiles(page, [file('bmp.png', png('bad-bmp-named-png.png'))]), /bmp\.png.*not a PNG/],
    [
      'a good file beside a bad PNG',
      () => addFiles(page, [file('fine.lvl', Buffer.alloc(640)), file('wide.png', png('bad-33x16.png'))]),
      /wide\.png/,
    ],
    ['an archive of 1001 entries', () => addFiles(page, [file('many.zip', many)]), /many\.zip holds 1001.*1000 files/],
    ['an archive with a file over 4 MiB', () => addFiles(page, [file('big.zip', big)]), /big\.zip.*4 MiB/],
    ['an archive with a level over 640 bytes', () => addFiles(page, [file('over.zip', overLevel)]), /long\.lvl.*640/],
    ['an entry named with separators', () => addFiles(page, [file('evil.zip', evil)]), /evil\.bmp.*separates folders/],
    ['an entry named with an escape sequence', () => addFiles(page, [file('esc.zip', escape)]), /red\.bmp.*control/],
    [
      'a name alike but for case to one of the folder',
      () => addFiles(page, [file('RED.BMP', fs.readFileSync(expected('samples/red.bmp')))]),
      /red\.bmp \(in the folder\) and RED\.BMP would be one file/,
    ],
    [
      'two names alike but for case',
      () => addFiles(page, [file('Blue2.bmp', Buffer.alloc(4)), file('BLUE2.BMP', Buffer.alloc(4))]),
      /Blue2\.bmp and BLUE2\.BMP would be one file/,
    ],
    ['an archive whose CRC-32 lies', () => addFiles(page, [file('crc.zip', lyingCrc)]), /crc\.lvl.*CRC-32/],
    ['an archive whose size lies', () => addFiles(page, [file('size.zip', lyingSize)]), /size\.lvl.*not the size/],
    [
      'files over the limits of their kinds, each named',
      () =>
        addFiles(page, [
          file('a.lvl', Buffer.alloc(700)),
          file('b.bmp', Buffer.alloc(20000)),
          file('c.lvl', Buffer.alloc(640)),
        ]),
      /a\.lvl is 700.*a level is 640 bytes.*b\.bmp is .*16 KiB/,
    ],
    ['an archive over 64 MiB', () => addFiles(page, [file('huge.zip', huge)]), /huge\.zip.*64 MiB/],
    ['a corrupt archive', () => addFiles(page, [file('cut.zip', cut)]), /cut\.zip.*not a readable/],
    [
      'an unreadable file',
      () =>
        messageAfter(page, () =>
          page.evaluate(() => {
            const event = new Event('drop', {bubbles: true, cancelable: true});
            const gone = {
              name: 'gone.bmp',
              arrayBuffer: () => Promise.reject(new DOMException('The file is gone', 'NotReadableError')),
            };
            Object.defineProperty(event, 'dataTransfer', {value: {types: ['Files'], items: [], files: [gone]}});
            document.body.dispatchEvent(event);
          }),
        ),
      /gone\.bmp could not be read/,
    ],
    [
      'a declined replacement',
      () => {
        answer(false);
        return addFiles(page, [file('web1.lvl', Buffer.alloc(640))]);
      },
      /Nothing was added.*stay/,
    ],
    [
      'a declined restore of the samples',
      () => {
        answer(false);
        return messageAfter(page, () => page.click('#restore-samples'));
      },
      /not restored/,
    ],
  ];
  const before = await folderFiles(page);
  for (const [what, run, message] of cases) {
    const text = await run();
    if (!message.test(text)) throw new Error(`${what}: the message says "${text}"`);
    await folderSettled(page);
    sameFolder(await folderFiles(page), before, what);
  }
  console.log(`ok: ${cases.length} bad inputs, each refused with its message, the folder unchanged`);

  // IndexedDB refusing a store (as over its quota, when the browser aborts the
  // transaction): the page says so at once and claims no store it did not make.
  await page.evaluate(() => {
    const open = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (...rest) {
      const transaction = open.apply(this, rest);
      if (rest[1] === 'readwrite') setTimeout(() => transaction.abort(), 0);
      return transaction;
    };
  });
  const text = await addFiles(page, [file('refused.bin', Buffer.alloc(200000, 7))]);
  await page.waitForFunction(() => /could not be stored/.test(document.getElementById('message').textContent), null, {
    timeout: 10000,
  });
  if ((await status(page)).stored !== false) throw new Error(`a refused store is claimed (${text})`);
  await page.reload();
  await startEditor(page);
  await folderSettled(page);
  sameFolder(await folderFiles(page), before, 'after a refused store and a reload');
  console.log('ok: a store IndexedDB refuses is said at once; the last stored folder is kept');

  // A page that cannot read what IndexedDB keeps works on, but stores nothing over it.
  const other = await context.newPage();
  await other.addInitScript(() => {
    // The folder's first transaction (the read at the start) fails; the ones after it
    // would work.
    const open = IDBDatabase.prototype.transaction;
    let first = true;
    IDBDatabase.prototype.transaction = function (...rest) {
      if (first && [].concat(rest[0]).includes('files')) {
        first = false;
        throw new DOMException('no reading today', 'UnknownError');
      }
      return open.apply(this, rest);
    };
  });
  try {
    await other.goto(url);
    await startEditor(other);
    await other.waitForFunction(() => /could not be read/.test(document.getElementById('message').textContent), null, {
      timeout: 10000,
    });
    await addFiles(other, [file('unstored.lvl', Buffer.alloc(640))]);
    await other.waitForFunction(() => /could not be read/.test(document.getElementById('message').textContent), null, {
      timeout: 10000,
    });
  } finally {
    await other.close();
  }
  await page.reload();
  await startEditor(page);
  await folderSettled(page);
  sameFolder(await folderFiles(page), before, 'after a page that could not read the folder');
  console.log('ok: a page that cannot read the kept folder says so and stores nothing over it');
}

// The samples back: each shipped file as shipped, the others kept.
async function restoreSamples(page) {
  const before = await folderFiles(page);
  answer(true);
  const text = await messageAfter(page, () => page.click('#restore-samples'));
  await folderSettled(page);
  const samples = readFolder(expected('samples'));
  sameFolder(await folderFiles(page), {...before, ...samples}, `restoring the samples (${text})`);
  console.log('ok: the samples are restored after one question, the other files kept');
}

async function farewell(page) {
  await page.focus('#screen');
  await press(page, ['Escape']);
  const ended = await waitFor(page, 'the program to end', (s) => s.ended && s.restartable);
  if (ended.console !== 'Cya...\n') throw new Error(`console shows ${JSON.stringify(ended.console)}`);
  if (!(await page.isVisible('#console')) || !(await page.textContent('#console')).includes('Cya...')) {
    throw new Error('the farewell is not shown');
  }
  const asked = questions.length;
  await page.click('#again');
  await waitFor(page, 'the next run', (s) => s.restarts === ended.restarts + 1);
  await startEditor(page);
  if (questions.length !== asked) throw new Error('starting again after Esc asked a question');
  console.log('ok: the program ends with "Cya...", and starts again without asking');
}

// A new user's first minute, in a window of 1280 x 800 with the help open: nothing moves
// from the load to the editor drawn; after closing the help and after Download all the
// keyboard is the editor's again (Space places a brick and does nothing else); Tab leaves
// the screen; a long name typed at the prompt leaves the panel where it was; at 1920 x 1080
// the screen is drawn at least 1.5 times as large, pixelated.
async function firstMinute(browser) {
  const context = await browser.newContext({acceptDownloads: true, viewport: {width: 1280, height: 800}});
  await context.addInitScript(reportViolations);
  const page = await context.newPage();
  const problems = collectProblems(page);
  page.on('dialog', async (dialog) => {
    problems.push(`an unexpected ${dialog.type()}: ${dialog.message()}`);
    await dialog.dismiss();
  });
  let downloads = 0;
  page.on('download', () => ++downloads);
  await page.addInitScript(() => {
    window.brickyardTestShift = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        const shift = /** @type {any} */ (entry);
        if (!shift.hadRecentInput) window.brickyardTestShift += shift.value;
      }
    }).observe({type: 'layout-shift', buffered: true});
  });
  try {
    await page.goto(url);
    await startEditor(page);
    await folderSettled(page);
    const shift = await page.evaluate(() => window.brickyardTestShift);
    if (shift > 0.1) throw new Error(`the layout shifted by ${shift.toFixed(3)} from the load to the editor drawn`);
    const below = await page.evaluate(() => document.getElementById('message').getBoundingClientRect().bottom);
    if (!(await page.isVisible('#help')) || below > 800) {
      throw new Error(`at 1280 x 800 the help is not shown, or the message line is below the fold (${below})`);
    }
    const placed = async (cell, what) => {
      const start = Date.now();
      for (;;) {
        const grid = await page.evaluate(() => window.brickyard.grid());
        if (grid && grid[cell] !== 0) return;
        if (Date.now() - start > 5000)
          throw new Error(`Space ${what} placed no brick (grid ${grid && grid.slice(0, 4)})`);
        await page.waitForTimeout(20);
      }
    };
    await page.click('#close-help');
    await press(page, [{text: '+'}, 'Space']);
    await placed(0, 'after closing the help');
    if (await page.isVisible('#help')) throw new Error('Space after closing the help opened it again');
    await Promise.all([page.waitForEvent('download'), page.click('#download-all')]);
    await press(page, ['ArrowRight', 'Space']);
    await placed(1, 'after Download all');
    await page.waitForTimeout(300);
    const scrolled = await page.evaluate(() => window.scrollY);
    if (downloads !== 1 || scrolled !== 0) {
      throw new Error(`after Download all, the keys made ${downloads} downloads and scrolled the page by ${scrolled}`);
    }
    await page.keyboard.press('Tab');
    if (await page.evaluate(() => document.activeElement.id === 'screen'))
      throw new Error('Tab kept the focus on the screen');
    await page.focus('#screen');
    const panel = () => page.evaluate(() => JSON.stringify(document.getElementById('side').getBoundingClientRect()));
    const before = await panel();
    await press(page, ['Shift+F1', {text: 'a-name-of-forty-characters-for-the-line'}]);
    await waitFor(page, 'the typed name', (now) => now.typed.length >= 30);
    if ((await panel()) !== before) throw new Error(`a long name moved the panel from ${before} to ${await panel()}`);
    await press(page, ['Escape']);
    await page.setViewportSize({width: 1920, height: 1080});
    await page
      .waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width >= 960, null, {
        timeout: 3000,
      })
      .catch(() => {});
    const drawn = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return {width: canvas.getBoundingClientRect().width, rendering: getComputedStyle(canvas).imageRendering};
    });
    if (drawn.width < 960 || drawn.rendering !== 'pixelated') {
      throw new Error(`at 1920 x 1080 the screen is ${drawn.width} wide, ${drawn.rendering}`);
    }
    if (problems.length > 0) throw new Error(problems.join('\n'));
    console.log(
      `ok: the first minute: layout shift ${shift.toFixed(3)}; Space after closing the help and after Download all ` +
        `places a brick; Tab leaves the screen; a long name leaves the panel; at 1920 x 1080 the screen is ` +
        `${(drawn.width / 640).toFixed(2)} times, pixelated`,
    );
  } finally {
    await context.close();
  }
}

// The header's Manual link opens the designer's manual, shipped beside the page, in a new
// tab: its first heading, its style sheet and pictures, under the page's policy.
async function manual(browser) {
  const context = await browser.newContext({viewport: {width: 1280, height: 800}});
  await context.addInitScript(reportViolations);
  const problems = [];
  context.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  try {
    const page = await context.newPage();
    page.on('pageerror', (error) => problems.push(String(error)));
    await page.goto(url);
    const link = await page.$eval('#manual-link', (a) => ({
      href: a.getAttribute('href'),
      target: a.getAttribute('target'),
      rel: a.getAttribute('rel'),
      text: a.textContent,
    }));
    if (link.text !== 'Manual' || link.target !== '_blank' || !/\bnoopener\b/.test(link.rel || '')) {
      throw new Error(`the manual link: ${JSON.stringify(link)}`);
    }
    const [tab] = await Promise.all([context.waitForEvent('page'), page.click('#manual-link')]);
    await tab.waitForLoadState('load');
    const address = new URL(link.href, url).href;
    const policy = (await context.request.get(address)).headers()['content-security-policy'] || '';
    const shown = await tab.evaluate(() => ({
      opener: window.opener !== null,
      heading: document.querySelector('h1')?.textContent,
      styled: getComputedStyle(document.body).maxWidth,
      pictures: [...document.images].filter((image) => !(image.complete && image.naturalWidth > 0)).length,
      chapters: document.querySelectorAll('a[href$=".html"]').length,
    }));
    const first = /^# (.*)$/m.exec(fs.readFileSync(new URL('../../../docs/index.md', import.meta.url), 'utf8'));
    if (
      tab.url() !== address ||
      !/style-src 'self'/.test(policy) ||
      shown.opener ||
      shown.heading !== first?.[1] ||
      shown.styled === 'none' ||
      shown.pictures !== 0 ||
      shown.chapters < 5
    ) {
      throw new Error(`the manual's tab: ${JSON.stringify(shown)} under "${policy}"; want the heading "${first?.[1]}"`);
    }
    if (problems.length > 0) throw new Error(problems.join('\n'));
    console.log(`ok: the Manual link opens "${shown.heading}" in a new tab, styled, with no policy violation`);
  } finally {
    await context.close();
  }
}

const server = await serve(args.web);
url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: args.chromium,
  headless: true,
  args: CHROMIUM_ARGS,
});
let failed = false;
try {
  const context = await browser.newContext({acceptDownloads: true, viewport: {width: 1000, height: 1200}});
  await context.addInitScript(reportViolations);
  const page = await context.newPage();
  const problems = collectProblems(page);
  page.on('dialog', async (dialog) => {
    if (dialog.type() === 'beforeunload') {
      // The page asks while a level is unsaved; a reload in the test goes ahead.
      await dialog.accept();
      return;
    }
    questions.push(dialog.message());
    if (dialog.type() === 'prompt' && typeof answers[0] === 'string') {
      await dialog.accept(answers.shift());
    } else if (dialog.type() !== 'confirm' || answers.length === 0) {
      problems.push(`an unexpected ${dialog.type()}: ${dialog.message()}`);
      await dialog.dismiss();
    } else if (answers.shift()) {
      await dialog.accept();
    } else {
      await dialog.dismiss();
    }
  });

  if (args.names) {
    await checkNames(page);
  } else {
    await firstVisit(page);
    await addLibrary(page);
    await restart(page);
    await session(page);
    await panelPictures(page);
    if (args.shot) await page.screenshot({path: args.shot, fullPage: true});
    await pictures(page);
    await dropAndArchive(page);
    await escapes(page);
    await offline(page, context);
    await badInputs(page, context);
    await batches(page);
    await objectNames(page);
    await renames(page);
    await restoreSamples(page);
    await farewell(page);
    await firstMinute(browser);
    await manual(browser);
  }
  if (problems.length > 0) throw new Error(`the page reported errors:\n${problems.join('\n')}`);
} catch (error) {
  failed = true;
  console.error(`FAIL: ${error.message}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);

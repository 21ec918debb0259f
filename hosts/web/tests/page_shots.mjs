// The manual's screenshots of the page (docs/browser-page*.png): the served page at 1280 x 800,
// 1920 x 1080 and 390 x 844 in Chromium and at 1280 x 800 in Firefox, first with the shipped
// samples (a few bricks placed), then with a designer's own small library: an empty library,
// four bricks from PNG pictures added to Bricks.lst, the editor restarted, two levels saved.
//
// node page_shots.mjs --web DIR --chromium PATH --firefox PATH --out DIR
//   (DIR: a built page, build/web after make web; the PNGs go to --out)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import {serve} from './serve.mjs';
import {parseArgs, pressInBatches, sleep, status, waitUntil} from './support.mjs';

const args = parseArgs(['web', 'chromium', 'firefox', 'out']);

// ---- A designer's bricks, as PNG pictures ----
function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, tail]);
}
function png(width, height, pixel) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) raw.set(pixel(x, y), y * (width * 3 + 1) + 1 + x * 3);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
// A bevelled brick of colour base: lighter at the top and left, darker at the bottom and right.
function brick(base, rows, pattern) {
  return png(32, rows, (x, y) => {
    let shade = 1;
    if (x === 0 || y === 0) shade = 1.35;
    else if (x === 31 || y === rows - 1) shade = 0.55;
    else if (pattern(x, y)) shade = 0.8;
    return base.map((c) => Math.max(0, Math.min(255, Math.round(c * shade))));
  });
}
const OWN_BRICKS = {
  'sandstone.png': brick([214, 178, 112], 16, (x, y) => (x * 7 + y * 13) % 11 === 0),
  'moss.png': brick([86, 150, 70], 16, (x, y) => (x + 2 * y) % 7 === 0),
  'slate.png': brick([96, 110, 140], 16, (x, y) => y === 8),
  'tower.png': brick([170, 70, 60], 32, (x, y) => y % 8 === 0 || (x === 16 && (y >> 3) % 2 === 0)),
};

// ---- The page ----
const waitFor = (page, what, test, timeoutMs = 30000) => waitUntil(page, what, test, {timeoutMs, pollMs: 25});
const started = (page) => waitFor(page, 'the editor', (s) => s.started && s.presentations > 40);
const settled = (page) =>
  waitFor(page, 'the folder panel', (s) => s.started && s.folderChanges > 0 && s.reportedChanges === s.folderChanges);
async function restarted(page, action) {
  const before = (await status(page)).restarts;
  await action();
  await waitFor(page, 'the next run', (s) => s.restarts === before + 1);
  await started(page);
}
const press = pressInBatches;
async function clickMessageButton(page, label) {
  await page.waitForFunction(
    (wanted) => Array.from(document.querySelectorAll('#message button')).some((b) => b.textContent === wanted),
    {},
    label,
  );
  await page.evaluate(
    (wanted) =>
      /** @type {HTMLButtonElement[]} */ (Array.from(document.querySelectorAll('#message button')))
        .find((b) => b.textContent === wanted)
        .click(),
    label,
  );
}

// The keys that place bricks ([x, y, code] in order) from the cursor at (0, 0) with the eraser.
function placing(bricks) {
  const keys = [];
  let x = 0,
    y = 0,
    brush = 0;
  for (const [toX, toY, code] of bricks) {
    for (; brush < code; ++brush) keys.push({text: '+'});
    for (; brush > code; --brush) keys.push({text: '-'});
    for (; x < toX; ++x) keys.push('ArrowRight');
    for (; x > toX; --x) keys.push('ArrowLeft');
    for (; y < toY; ++y) keys.push('ArrowDown');
    for (; y > toY; --y) keys.push('ArrowUp');
    keys.push(' ');
  }
  // Back to the top left, with the eraser.
  for (; brush > 0; --brush) keys.push({text: '-'});
  for (; x > 0; --x) keys.push('ArrowLeft');
  for (; y > 0; --y) keys.push('ArrowUp');
  return keys;
}
const span = (from, to, y, code, step = 1) => {
  const cells = [];
  for (let x = from; x <= to; x += step) cells.push([x, y, code]);
  return cells;
};
// A castle of the designer's four bricks (1 sandstone, 2 moss, 3 slate, 4 the tall tower):
// battlements, a sandstone wall on slate, moss at its foot, a tower at each end.
const CASTLE = [
  ...span(5, 14, 5, 1, 2),
  ...span(5, 14, 6, 1),
  ...span(5, 14, 7, 1),
  ...span(5, 14, 8, 3),
  ...span(5, 14, 9, 3),
  ...span(2, 17, 10, 2),
  [4, 4, 4],
  [4, 6, 4],
  [4, 8, 4],
  [15, 4, 4],
  [15, 6, 4],
  [15, 8, 4],
];
// A keep: a stepped pyramid of slate and sandstone on moss.
const KEEP = [
  ...span(9, 10, 3, 4, 1),
  ...span(8, 11, 5, 1),
  ...span(7, 12, 6, 3),
  ...span(6, 13, 7, 1),
  ...span(5, 14, 8, 3),
  ...span(4, 15, 9, 1),
  ...span(3, 16, 10, 2),
];

async function samples(page, site) {
  await page.goto(site);
  await started(page);
  await settled(page);
  await page.evaluate(() => {
    document.getElementById('close-help').click();
  });
  await press(page, ['Shift+F2', {text: 'demo.lvl'}, 'Enter']);
  await press(page, [
    'ArrowRight',
    'ArrowDown',
    {text: '+'},
    ' ',
    'ArrowRight',
    {text: '+'},
    ' ',
    'Shift+F1',
    {text: 'mine.lvl'},
    'Enter',
  ]);
  await settled(page);
}

async function ownLibrary(page, site) {
  await page.goto(site);
  await started(page);
  await settled(page);
  await page.evaluate(() => {
    document.getElementById('close-help').click();
  });
  await page.click('#new-library');
  await clickMessageButton(page, 'Empty the library');
  await page.waitForFunction(() => /library is empty/.test(document.getElementById('message').textContent));
  await page.evaluate(() => {
    for (const name of window.brickyard
      .folder()
      .list()
      .map((f) => f.name)) {
      if (/\.lvl$/.test(name)) window.brickyard.folder().remove(name);
    }
  });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brickyard-shots-'));
  const files = Object.keys(OWN_BRICKS).map((name) => {
    fs.writeFileSync(path.join(dir, name), OWN_BRICKS[name]);
    return path.join(dir, name);
  });
  const input = await page.$('#add-files');
  await input.uploadFile(...files);
  await clickMessageButton(page, 'Add them to Bricks.lst');
  await restarted(page, () => clickMessageButton(page, 'Restart the editor'));
  await press(page, placing(KEEP));
  await press(page, ['Shift+F1', {text: 'keep.lvl'}, 'Enter']);
  await waitFor(page, 'keep.lvl', (s) => s.levelName === 'keep.lvl' && !s.unsaved);
  // The castle on a fresh grid: the editor started again.
  await restarted(page, () => page.click('#restart'));
  await press(page, placing(CASTLE));
  await press(page, ['Shift+F1', {text: 'castle.lvl'}, 'Enter']);
  await waitFor(page, 'castle.lvl', (s) => s.levelName === 'castle.lvl' && !s.unsaved);
  await press(page, ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowRight', 'ArrowRight']);
  await settled(page);
  fs.rmSync(dir, {recursive: true});
}

/** @type {[string, number, number][]} */
const SIZES = [
  ['', 1280, 800],
  ['-1920', 1920, 1080],
  ['-390', 390, 844],
];
async function shoot(browser, site, engine) {
  /** @type {[string, (page: any, site: string) => Promise<void>][]} */
  const libraries = [
    ['', samples],
    ['-own', ownLibrary],
  ];
  for (const [library, prepare] of libraries) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.on('dialog', (dialog) => dialog.accept());
    page.on('pageerror', (error) => console.error(`page error: ${error}`));
    await page.setViewport({width: 1280, height: 800});
    await prepare(page, site);
    for (const [suffix, width, height] of engine === 'firefox'
      ? /** @type {[string, number, number][]} */ ([['-firefox', 1280, 800]])
      : SIZES) {
      if (engine === 'firefox' && library !== '') break;
      // The phone as a phone: touch and no keyboard, which the page says.
      await page.setViewport(
        width === 390 && engine !== 'firefox' ? {width, height, isMobile: true, hasTouch: true} : {width, height},
      );
      // (A change to touch reloads the page: the editor starts again on the saved folder.)
      if (width === 390 && engine !== 'firefox') {
        await started(page);
        await settled(page);
        await page.evaluate(() => {
          document.getElementById('close-help').click();
        });
      }
      await page.evaluate(() => window.scrollTo(0, 0));
      await sleep(400);
      const file = path.join(args.out, `browser-page${engine === 'firefox' ? '' : library}${suffix}.png`);
      await page.screenshot({path: file});
      console.log(`wrote ${file}`);
      if (library !== '' && width === 1280) {
        // The whole folder panel: the library and the levels with their pictures.
        const panel = path.join(args.out, 'browser-page-own-panel.png');
        await (await page.$('#library')).screenshot({path: panel});
        console.log(`wrote ${panel}`);
      }
      if (width === 390) {
        // The folder panel, below the screen on a phone.
        await page.evaluate(() => document.getElementById('library').scrollIntoView());
        await sleep(300);
        const panel = path.join(args.out, `browser-page${library}-390-folder.png`);
        await page.screenshot({path: panel});
        console.log(`wrote ${panel}`);
      }
    }
    await context.close();
  }
}

const server = await serve(args.web);
const site = `http://127.0.0.1:${server.address().port}/`;
try {
  const chrome = await puppeteer.launch({
    executablePath: args.chromium,
    headless: true,
    args: ['--disable-gpu', '--no-first-run', '--no-sandbox'],
  });
  await shoot(chrome, site, 'chromium');
  await chrome.close();
  if (args.firefox !== 'none') {
    const firefox = await puppeteer.launch({browser: 'firefox', executablePath: args.firefox, headless: true});
    await shoot(firefox, site, 'firefox');
    await firefox.close();
  }
} finally {
  server.close();
}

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

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
for (const name of ['web', 'chromium', 'firefox', 'out']) {
  if (!args[name]) throw new Error(`missing --${name}`);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- A designer's bricks, as PNG pictures ----
function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xEDB88320 & -(crc & 1));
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
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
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
async function status(page) {
  return page.evaluate(() => ({...window.brickyardStatus}));
}
async function waitFor(page, what, test, timeoutMs = 30000) {
  const start = Date.now();
  for (;;) {
    const now = await status(page).catch(() => ({}));
    if (test(now)) return now;
    if (Date.now() - start > timeoutMs) throw new Error(`timed out waiting for ${what}`);
    await sleep(25);
  }
}
const started = (page) => waitFor(page, 'the editor', (s) => s.started && s.presentations > 40);
const settled = (page) => waitFor(page, 'the folder panel', (s) => s.started && s.folderChanges > 0 &&
                                                                   s.reportedChanges === s.folderChanges);
async function press(page, keys) {
  await page.focus('#screen');
  for (const key of keys) {
    if (key.text !== undefined) await page.keyboard.type(key.text);
    else if (key.startsWith('Shift+')) {
      await page.keyboard.down('Shift');
      await page.keyboard.press(key.slice(6));
      await page.keyboard.up('Shift');
    } else await page.keyboard.press(key);
  }
  await waitFor(page, 'the keys', (s) => s.keysWaiting === 0);
  await sleep(300);
}
async function clickMessageButton(page, label) {
  await page.waitForFunction((wanted) => Array.from(document.querySelectorAll('#message button'))
    .some((b) => b.textContent === wanted), {}, label);
  await page.evaluate((wanted) => Array.from(document.querySelectorAll('#message button'))
    .find((b) => b.textContent === wanted).click(), label);
}

const steps = (count, key) => Array(count).fill(key);
// A small castle of the designer's four bricks: a wall of slate and sandstone, moss on top,
// two towers. The cursor starts at (0, 0) with the eraser.
const CASTLE = [
  ...steps(6, 'ArrowDown'), ...steps(4, 'ArrowRight'), {text: '+'}, {text: '+'},
  ...[].concat(...Array(12).fill([' ', 'ArrowRight'])),
  'ArrowDown', ...steps(12, 'ArrowLeft'), {text: '+'},
  ...[].concat(...Array(12).fill([' ', 'ArrowRight'])),
  ...steps(6, 'ArrowUp'), ...steps(12, 'ArrowLeft'), {text: '-'}, {text: '-'},
  ...[].concat(...Array(12).fill([' ', 'ArrowRight'])),
  ...steps(3, 'ArrowDown'), 'ArrowLeft', {text: '+'}, {text: '+'}, {text: '+'}, ' ',
  ...steps(11, 'ArrowLeft'), ' ', 'ArrowUp',
];

async function samples(page, site) {
  await page.goto(site);
  await started(page);
  await settled(page);
  await page.evaluate(() => { document.getElementById('close-help').click(); });
  await press(page, ['Shift+F2', {text: 'demo.lvl'}, 'Enter']);
  await press(page, ['ArrowRight', 'ArrowDown', {text: '+'}, ' ', 'ArrowRight', {text: '+'}, ' ']);
  await settled(page);
}

async function ownLibrary(page, site) {
  await page.goto(site);
  await started(page);
  await settled(page);
  await page.evaluate(() => { document.getElementById('close-help').click(); });
  await page.click('#new-library');
  await clickMessageButton(page, 'Empty the library');
  await page.waitForFunction(() => /library is empty/.test(document.getElementById('message').textContent));
  await page.evaluate(() => {
    for (const name of window.brickyard.folder().list().map((f) => f.name)) {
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
  await clickMessageButton(page, 'Restart the editor');
  await started(page);
  await press(page, CASTLE);
  await press(page, ['Shift+F1', {text: 'castle.lvl'}, 'Enter']);
  await waitFor(page, 'castle.lvl', (s) => s.levelName === 'castle.lvl' && !s.unsaved);
  await press(page, ['ArrowDown', 'ArrowDown', ' ', ' ', 'Shift+F1', {text: 'keep.lvl'}, 'Enter',
                     'ArrowUp', 'ArrowRight', ' ']);
  await settled(page);
  fs.rmSync(dir, {recursive: true});
}

const SIZES = [['', 1280, 800], ['-1920', 1920, 1080], ['-390', 390, 844]];
async function shoot(browser, site, engine) {
  for (const [library, prepare] of [['', samples], ['-own', ownLibrary]]) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.on('dialog', (dialog) => dialog.accept());
    page.on('pageerror', (error) => console.error(`page error: ${error}`));
    await page.setViewport({width: 1280, height: 800});
    await prepare(page, site);
    for (const [suffix, width, height] of engine === 'firefox' ? [['-firefox', 1280, 800]] : SIZES) {
      if (engine === 'firefox' && library !== '') break;
      await page.setViewport({width, height});
      await page.evaluate(() => window.scrollTo(0, 0));
      await sleep(400);
      const file = path.join(args.out, `browser-page${engine === 'firefox' ? '' : library}${suffix}.png`);
      await page.screenshot({path: file});
      console.log(`wrote ${file}`);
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
  const chrome = await puppeteer.launch({executablePath: args.chromium, headless: true,
                                         args: ['--disable-gpu', '--no-first-run', '--no-sandbox']});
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

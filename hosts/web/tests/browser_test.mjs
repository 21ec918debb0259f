// The editor in headless Chromium: types a session into the page, checks the canvas's grid
// window against the headless host's screenshots of the same session, reloads the page
// and loads the saved level back, uploads and downloads level files, and quits.
//
// node browser_test.mjs --web DIR --chromium PATH --expected DIR
//   DIR of --expected holds what the headless host made of the same keys:
//   saved.png (after the save), loaded.png and uploaded.png (after the two loads),
//   web1.lvl (the saved level) and upload.lvl (the level to upload).
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import {chromium} from 'playwright-core';

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
for (const name of ['web', 'chromium', 'expected']) {
  if (!args[name]) throw new Error(`missing --${name}`);
}
const expected = (name) => path.join(args.expected, name);
const GRID = {width: 640, height: 320};  // the grid window, x 0..639, y 0..319
const INTRO_FRAMES = 31;

// ---- A static server for the built page, on the loopback only ----
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
               '.wasm': 'application/wasm', '.data': 'application/octet-stream'};
function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- The headless host's screenshots: 8-bit RGB PNG, not interlaced ----
function readPngRgb(file) {
  const bytes = fs.readFileSync(file);
  let offset = 8, width = 0, height = 0;
  const idat = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const data = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 2 || data[12] !== 0) throw new Error(`${file}: not 8-bit RGB`);
    }
    if (type === 'IDAT') idat.push(data);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= 3 ? rgb[y * stride + i - 3] : 0;
      const b = y > 0 ? rgb[(y - 1) * stride + i] : 0;
      const c = i >= 3 && y > 0 ? rgb[(y - 1) * stride + i - 3] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rgb[y * stride + i] = (line[i] + predicted) & 0xFF;
    }
  }
  return {width, height, rgb};
}

// ---- The page ----
// The page's status; during a reload, that of a page that has not started.
async function status(page) {
  try {
    return await page.evaluate(() => ({...window.brickyardStatus}));
  } catch (error) {
    return {started: false};
  }
}

async function waitFor(page, what, test, timeoutMs = 30000) {
  const start = Date.now();
  for (;;) {
    const now = await status(page);
    if (test(now)) return now;
    if (Date.now() - start > timeoutMs) {
      throw new Error(`timed out waiting for ${what}; page status ${JSON.stringify(now)}`);
    }
    await page.waitForTimeout(20);
  }
}

// The editor has taken every key and presented the outcome: the canvas shows the
// picture of a presentation that started after the last key was read.
async function settle(page) {
  const idle = await waitFor(page, 'the editor to take the keys', (s) => s.keysWaiting === 0);
  await waitFor(page, 'two more presentations', (s) => s.presentations >= idle.presentations + 3);
}

async function startEditor(page) {
  await waitFor(page, 'the intro to end', (s) => s.started && s.presentations > INTRO_FRAMES + 1);
}

async function press(page, keys) {
  for (const key of keys) {
    if (key.text !== undefined) await page.keyboard.type(key.text);
    else await page.keyboard.press(key);
  }
}

async function checkGrid(page, shotName) {
  const want = readPngRgb(expected(shotName));
  const have = Buffer.from(await page.evaluate(({width, height}) => {
    const context = document.getElementById('screen').getContext('2d');
    return Array.from(context.getImageData(0, 0, width, height).data);
  }, GRID));
  let wrong = 0, first = null;
  for (let y = 0; y < GRID.height; ++y) {
    for (let x = 0; x < GRID.width; ++x) {
      const h = (y * GRID.width + x) * 4, w = (y * want.width + x) * 3;
      if (have[h] !== want.rgb[w] || have[h + 1] !== want.rgb[w + 1] || have[h + 2] !== want.rgb[w + 2]) {
        if (first === null) {
          first = `(${x}, ${y}): canvas ${have.subarray(h, h + 3).join(',')}, ` +
                  `headless ${want.rgb.subarray(w, w + 3).join(',')}`;
        }
        ++wrong;
      }
    }
  }
  if (wrong > 0) {
    const shot = path.join(args.expected, `browser-${shotName}`);
    await page.screenshot({path: shot});
    throw new Error(`grid window differs from ${shotName} in ${wrong} pixels, first at ${first}; ` +
                    `page screenshot in ${shot}`);
  }
  console.log(`ok: grid window matches the headless host's ${shotName}`);
}

const SAVE = ['ArrowRight', 'ArrowDown', {text: '+'}, 'Space', 'ArrowRight', {text: '+'}, 'Space',
              'ArrowDown', 'ArrowDown', 'Space', 'ArrowLeft', {text: '+'}, 'Space', 'ArrowUp',
              'Shift+F1', {text: 'web1.lvl'}, 'Enter'];
const LOAD = (name) => ['Shift+F2', {text: name}, 'Enter'];

const server = await serve(args.web);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: args.chromium,
  headless: true,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
let failed = false;
try {
  const context = await browser.newContext({acceptDownloads: true});
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });

  // A session: place bricks, save them under a name.
  await page.goto(url);
  await startEditor(page);
  if (!(await page.evaluate(() => document.activeElement.id === 'screen'))) {
    throw new Error('the canvas does not have the keyboard focus after loading');
  }
  // Pacing: never more than one presentation per display refresh.
  const before = await status(page);
  await page.waitForTimeout(500);
  const after = await status(page);
  const presented = after.presentations - before.presentations;
  const refreshed = after.refreshes - before.refreshes;
  if (presented < 1 || presented > refreshed + 2) {
    throw new Error(`${presented} presentations in ${refreshed} display refreshes`);
  }
  console.log(`ok: ${presented} presentations in ${refreshed} display refreshes`);

  await press(page, SAVE);
  await settle(page);
  await checkGrid(page, 'saved.png');
  await page.waitForFunction(() => [...document.getElementById('levels').options]
                                       .some((option) => option.value === 'web1.lvl'));

  // The saved level, downloaded, is the headless host's file byte for byte.
  await page.selectOption('#levels', 'web1.lvl');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const downloaded = fs.readFileSync(await download.path());
  if (download.suggestedFilename() !== 'web1.lvl' || !downloaded.equals(fs.readFileSync(expected('web1.lvl')))) {
    throw new Error(`the downloaded ${download.suggestedFilename()} (${downloaded.length} bytes) ` +
                    'is not the level the headless host saved');
  }
  console.log('ok: the downloaded level is the saved one');

  // The folder survives a reload: the level loads back.
  await page.reload();
  await startEditor(page);
  await press(page, LOAD('web1.lvl'));
  await settle(page);
  await checkGrid(page, 'loaded.png');

  // Uploads: a file of the wrong size is refused, a 640-byte one loads with Shift+F2.
  await page.setInputFiles('#file', {name: 'short.lvl', mimeType: 'application/octet-stream',
                                      buffer: Buffer.alloc(639)});
  await page.waitForFunction(() => /639 bytes/.test(document.getElementById('message').textContent));
  await page.setInputFiles('#file', {name: 'upload.lvl', mimeType: 'application/octet-stream',
                                      buffer: fs.readFileSync(expected('upload.lvl'))});
  await page.waitForFunction(() => /Uploaded as upload\.lvl/.test(document.getElementById('message').textContent));
  const names = await page.evaluate(() => [...document.getElementById('levels').options].map((o) => o.value));
  if (names.includes('short.lvl')) throw new Error('the 639-byte upload reached the folder');
  if (!(await page.evaluate(() => document.activeElement.id === 'screen'))) {
    throw new Error('the canvas did not get the keyboard back after the upload');
  }
  await press(page, LOAD('upload.lvl'));
  await settle(page);
  await checkGrid(page, 'uploaded.png');

  // Esc ends the program: its farewell shows, and it can start again.
  await press(page, ['Escape']);
  const ended = await waitFor(page, 'the program to end', (s) => s.ended && s.restartable);
  if (ended.console !== 'Cya...\n') throw new Error(`console shows ${JSON.stringify(ended.console)}`);
  const shown = await page.textContent('#console');
  if (!(await page.isVisible('#console')) || !shown.includes('Cya...')) throw new Error('the farewell is not shown');
  await page.click('#again');
  await startEditor(page);
  console.log('ok: the program ends with "Cya...", and starts again');

  if (problems.length > 0) throw new Error(`the page reported errors:\n${problems.join('\n')}`);
} catch (error) {
  failed = true;
  console.error(`FAIL: ${error.message}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);

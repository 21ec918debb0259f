// Where the page keeps work, tried the hard way in Chromium:
// - the folder an earlier version of the page kept (Emscripten's IDBFS database) and its
//   draft are taken in at the first visit, nothing lost;
// - two tabs of one folder, with interleaved saves (typed in the editor), adds (the file
//   chooser) and deletes (the panel) of 30 names in a seeded random order: each tab sees
//   the other's changes within a second, and at the end every tab, and a new one, lists
//   exactly the files expected, each with the bytes last written;
// - a load over an unsaved level keeps that level first; a file another tab overwrites
//   makes the level on screen unsaved, and Esc keeps it;
// - the browser process killed (SIGKILL) 1.5 s after the last change, and started again
//   on the same profile: the level is recovered. The journal's cost is measured there.
//
// node storage_test.mjs --web DIR --chromium PATH [--seed N] [--only NAME]
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {chromium} from 'playwright-core';
import {serve} from './serve.mjs';
import {CHROMIUM_ARGS, pageWaits, parseArgs, sleep, status} from './support.mjs';

const args = parseArgs(['web', 'chromium']);
const SEED = Number(args.seed || 26);

// A small seeded generator (mulberry32), so every run makes the same session.
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// ---- The page ----
const {waitFor, settle, startEditor} = pageWaits({timeoutMs: 30000, statusChars: 2500, hide: ['libraryReport']});

async function press(page, keys) {
  await page.focus('#screen');
  for (const key of keys) {
    if (key.text !== undefined) await page.keyboard.type(key.text);
    else await page.keyboard.press(key);
  }
}
const SAVE_AS = (name) => ['Shift+F1', {text: name}, 'Enter'];
const LOAD = (name) => ['Shift+F2', {text: name}, 'Enter'];

async function grid(page) {
  return Buffer.from(await page.evaluate(() => window.brickyard.grid()));
}

// The folder as this tab's program sees it: name -> bytes.
async function folderFiles(page) {
  const files = await page.evaluate(() => {
    const all = window.brickyard.folder().snapshot();
    const out = {};
    for (const name of Object.keys(all)) out[name] = Array.from(all[name]);
    return out;
  });
  const result = new Map();
  for (const name of Object.keys(files).sort()) result.set(name, Buffer.from(files[name]));
  return result;
}

async function panelNames(page) {
  return page.$$eval('#folder [data-name]', (rows) => rows.map((row) => row.dataset.name).sort());
}

function sameFiles(have, want, what) {
  const haveNames = [...have.keys()].sort().join(', '),
    wantNames = [...want.keys()].sort().join(', ');
  if (haveNames !== wantNames) throw new Error(`${what}: the folder holds [${haveNames}], not [${wantNames}]`);
  for (const [name, bytes] of want) {
    if (!have.get(name).equals(bytes)) throw new Error(`${what}: ${name} holds other bytes than last written`);
  }
}

// Answers every question yes; records page errors.
function watch(page, problems) {
  page.on('dialog', (dialog) => dialog.accept());
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  return page;
}

async function openPage(context, url, problems) {
  const page = watch(await context.newPage(), problems);
  await page.goto(url);
  await startEditor(page);
  return page;
}

// ---- An earlier version's folder ----
async function migration(browser, url, problems) {
  const context = await browser.newContext();
  const blank = await context.newPage();
  await blank.goto(url + 'blank.html');
  const level = Array.from({length: 640}, (_, i) => (i * 7) % 5);
  const draft = Array.from({length: 640}, (_, i) => (i % 9 === 0 ? 1 : 0));
  await blank.evaluate(
    async ({levelBytes, draftBytes}) => {
      // The layout Emscripten's IDBFS gives a folder mounted at /brickyard.
      await new Promise((resolve, reject) => {
        const request = indexedDB.open('/brickyard', 21);
        request.onupgradeneeded = () => {
          const files = request.result.createObjectStore('FILE_DATA');
          files.createIndex('timestamp', 'timestamp', {unique: false});
        };
        request.onsuccess = () => {
          const db = request.result;
          const t = db.transaction('FILE_DATA', 'readwrite');
          const files = t.objectStore('FILE_DATA');
          const now = new Date();
          files.put({timestamp: now, mode: 0o40777}, '/brickyard');
          files.put({timestamp: now, mode: 0o100666, contents: new Uint8Array(levelBytes)}, '/brickyard/old.lvl');
          files.put(
            {timestamp: now, mode: 0o100666, contents: new TextEncoder().encode('red.bmp\r\n')},
            '/brickyard/Bricks.lst',
          );
          files.put({timestamp: now, mode: 0o100666, contents: new Uint8Array([1, 2, 3])}, '/brickyard/semi;colon.txt');
          t.oncomplete = () => {
            db.close();
            resolve();
          };
          t.onerror = () => reject(t.error);
        };
        request.onerror = () => reject(request.error);
      });
      const base64 = btoa(String.fromCharCode(...draftBytes));
      localStorage.setItem('brickyard-unsaved-level', JSON.stringify({grid: base64, level: ''}));
    },
    {levelBytes: level, draftBytes: draft},
  );
  await blank.close();
  const page = await openPage(context, url, problems);
  await waitFor(page, 'the old draft kept', (s) => s.recovered.includes('recovered-1.lvl'));
  const files = await folderFiles(page);
  const want = new Map([
    ['old.lvl', Buffer.from(level)],
    ['Bricks.lst', Buffer.from('red.bmp\r\n')],
    ['semi;colon.txt', Buffer.from([1, 2, 3])],
    ['recovered-1.lvl', Buffer.from(draft)],
  ]);
  sameFiles(files, want, 'the folder of an earlier version');
  // Taken in once: a reload keeps what this version stores, and the old database stays.
  await page.evaluate(() => window.brickyard.folder().remove('old.lvl'));
  await page.reload();
  await startEditor(page);
  await sleep(300);
  want.delete('old.lvl');
  sameFiles(await folderFiles(page), want, 'after a reload');
  await context.close();
  console.log('ok: the folder and the draft an earlier version of the page kept are taken in once, nothing lost');
}

// ---- Two tabs ----
async function twoTabs(browser, url, problems) {
  const context = await browser.newContext({viewport: {width: 1000, height: 1200}});
  // When a tab tells the others of a change, and when each file changed in a tab's folder.
  await context.addInitScript(() => {
    window.storageTimes = {posted: [], changed: {}};
    const post = BroadcastChannel.prototype.postMessage;
    BroadcastChannel.prototype.postMessage = function (data) {
      if (data && Array.isArray(data.names)) window.storageTimes.posted.push([Date.now(), data.names]);
      return post.call(this, data);
    };
  });
  const a = await openPage(context, url, problems);
  const b = await openPage(context, url, problems);
  for (const tab of [a, b]) {
    await tab.evaluate(() => {
      const folder = window.brickyard.folder();
      const key = (bytes) => bytes.length + ':' + bytes.reduce((h, v) => (h * 31 + v) >>> 0, 7);
      let last = new Map([...folder.files()].map(([name, bytes]) => [name, key(bytes)]));
      folder.onChange(() => {
        const now = new Map([...folder.files()].map(([name, bytes]) => [name, key(bytes)]));
        for (const name of new Set([...now.keys(), ...last.keys()])) {
          if (now.get(name) !== last.get(name)) window.storageTimes.changed[name] = Date.now();
        }
        last = now;
      });
    });
  }
  const tabs = [a, b];
  const expected = await folderFiles(a);
  const next = random(SEED);
  const names = Array.from({length: 30}, (_, i) => `n${i}.lvl`);
  const counts = {save: 0, add: 0, delete: 0};
  let slowest = 0;
  const OPS = Number(process.env.STORAGE_TEST_OPS || 45);
  for (let op = 0; op < OPS; ++op) {
    const tab = tabs[Math.floor(next() * 2)];
    const other = tab === a ? b : a;
    const name = names[Math.floor(next() * names.length)];
    const roll = next();
    // The designer works in the tab in front; the other one is hidden, as a tab behind is.
    await tab.bringToFront();
    const what = roll < 0.35 ? 'save' : roll < 0.65 || !expected.has(name) ? 'add' : 'delete';
    counts[what]++;
    if (process.env.STORAGE_TEST_DEBUG)
      console.log(`${Date.now() % 100000} op ${op}: ${what} ${name} in tab ${tab === a ? 'A' : 'B'}`);
    if (what === 'save') {
      // A brick somewhere, then the save typed in the editor.
      const moves = Array(1 + Math.floor(next() * 4)).fill(next() < 0.5 ? 'ArrowRight' : 'ArrowDown');
      await press(tab, [...moves, {text: '+'}, ' ']);
      await waitFor(tab, 'the brick', (s) => s.unsaved);
      await settle(tab);
      const bytes = await grid(tab);
      const t0 = Date.now();
      await press(tab, SAVE_AS(name));
      await waitFor(tab, `the save of ${name}`, (s) => s.levelName === name && !s.unsaved);
      if (process.env.STORAGE_TEST_DEBUG)
        console.log(`  save took ${Date.now() - t0} ms; ${(await status(tab)).statusText}`);
      expected.set(name, bytes);
    } else if (what === 'add') {
      // A level of its own: 640 bytes of codes the library has.
      const bytes = Buffer.alloc(640);
      for (let i = 0; i < bytes.length; ++i) bytes[i] = next() < 0.2 ? 1 + Math.floor(next() * 4) : 0;
      await tab.setInputFiles('#add-files', [{name, mimeType: 'application/octet-stream', buffer: bytes}]);
      await tab
        .waitForFunction(
          (file) =>
            /^Added /.test(document.getElementById('message').textContent) &&
            document.getElementById('message').textContent.includes(file),
          name,
          {timeout: 5000},
        )
        .catch(async () => {
          throw new Error(`op ${op}: ${name} is not added; the message says "${await tab.textContent('#message')}"`);
        });
      await tab.evaluate(() => {
        document.getElementById('message').textContent = '';
      });
      expected.set(name, bytes);
    } else {
      const row = `#folder [data-name="${name}"] button.delete`;
      await tab.waitForSelector(row, {timeout: 5000});
      await tab.click(row);
      await tab
        .waitForFunction((file) => !window.brickyard.folder().exists(file), name, {timeout: 5000})
        .catch(async () => {
          const stored = await tab.evaluate(
            (file) =>
              new Promise((resolve) => {
                const request = indexedDB.open('brickyard');
                request.onsuccess = () => {
                  const get = request.result.transaction('files').objectStore('files').get(file);
                  get.onsuccess = () => resolve(get.result ? get.result.length : null);
                };
              }),
            name,
          );
          const there = await other.evaluate((file) => window.brickyard.folder().exists(file), name);
          throw new Error(
            `op ${op}: ${name} is not deleted; the message says "${await tab.textContent('#message')}"; ` +
              `stored: ${stored}; in the other tab: ${there}`,
          );
        });
      expected.delete(name);
    }
    // The other tab has the change (its program's folder and its panel), within a second of
    // the store that told it.
    const want = expected.get(name);
    const started = Date.now();
    for (;;) {
      const here = await other.evaluate((file) => {
        const folder = window.brickyard.folder();
        const listed = [...document.querySelectorAll('#folder [data-name]')].some(
          (row) => /** @type {HTMLElement} */ (row).dataset.name === file,
        );
        return {bytes: folder.exists(file) ? Array.from(folder.read(file)) : null, listed};
      }, name);
      const same = want
        ? here.bytes !== null && Buffer.from(here.bytes).equals(want) && here.listed
        : here.bytes === null && !here.listed;
      if (same) break;
      if (Date.now() - started > 10000) throw new Error(`op ${op}: the other tab does not see the ${what} of ${name}`);
      await sleep(10);
    }
    const told = await tab.evaluate((file) => {
      const posts = window.storageTimes.posted.filter((post) => post[1].includes(file));
      return posts.length > 0 ? posts[posts.length - 1][0] : null;
    }, name);
    const seen = await other.evaluate((file) => window.storageTimes.changed[file], name);
    if (told === null || seen === undefined)
      throw new Error(`op ${op}: the ${what} of ${name} was not told or not seen`);
    const took = seen - told;
    if (took > 1000)
      throw new Error(`op ${op}: the other tab saw the ${what} of ${name} ${took} ms after it was stored`);
    slowest = Math.max(slowest, took);
    if (process.env.STORAGE_TEST_DEBUG) console.log(`  seen ${took} ms after the store`);
  }
  await sleep(500);
  for (const [tab, which] of [
    [a, 'tab A'],
    [b, 'tab B'],
  ]) {
    sameFiles(await folderFiles(tab), expected, which);
    const listed = await panelNames(tab);
    if (listed.join(', ') !== [...expected.keys()].sort().join(', '))
      throw new Error(`${which}'s panel lists ${listed.join(', ')}`);
  }
  const third = await openPage(context, url, problems);
  sameFiles(await folderFiles(third), expected, 'a third tab');
  await third.close();
  console.log(
    `ok: two tabs, ${counts.save} saves, ${counts.add} adds and ${counts.delete} deletes of 30 names ` +
      `(seed ${SEED}): each tab had each change of the other in its folder within ${slowest} ms of its store, ` +
      'and every tab holds the files expected',
  );
  return {context, a, b};
}

// ---- A load over unsaved bricks; a file another tab overwrites ----
async function keptAside({a, b}) {
  // A load over an unsaved level keeps that level first.
  await a.bringToFront();
  await press(a, [...LOAD('demo.lvl')]);
  await waitFor(a, 'demo.lvl loaded', (s) => s.levelName === 'demo.lvl' && !s.unsaved);
  await press(a, ['ArrowDown', 'ArrowDown', {text: '+'}, ' ', 'ArrowRight', ' ']);
  await waitFor(a, 'the bricks', (s) => s.unsaved);
  await settle(a);
  const before = await grid(a);
  const had = new Set((await status(a)).recovered);
  await press(a, LOAD('demo.lvl'));
  const loaded = await waitFor(
    a,
    'the load kept the level first',
    (s) => s.levelName === 'demo.lvl' && !s.unsaved && s.recovered.some((n) => !had.has(n)),
  );
  const kept = loaded.recovered.find((n) => !had.has(n));
  const bytes = (await folderFiles(a)).get(kept);
  if (!bytes || !bytes.equals(before)) {
    const diff = bytes
      ? [...bytes]
          .map((v, i) => (v !== before[i] ? `${i}:${v}/${before[i]}` : ''))
          .filter(Boolean)
          .join(' ')
      : 'none';
    throw new Error(
      `${kept} is not the grid before the load (${JSON.stringify(loaded.recovered)}, had ${[...had]}; ${diff}; ${loaded.message})`,
    );
  }
  if (!(await a.textContent('#message')).includes(kept)) throw new Error(`the message does not name ${kept}`);
  if (!(await grid(a)).equals((await folderFiles(a)).get('demo.lvl')))
    throw new Error('the load did not load demo.lvl');
  console.log(`ok: a load over unsaved bricks keeps them first as ${kept}, byte for byte, and says so`);

  // Tab A saves castle.lvl; tab B saves its own castle.lvl over it: A's level counts as
  // unsaved, says so, and Esc keeps it.
  await press(a, ['ArrowUp', {text: '+'}, ' ']);
  await waitFor(a, 'a change', (s) => s.unsaved);
  await settle(a);
  const mine = await grid(a);
  await press(a, SAVE_AS('castle.lvl'));
  await waitFor(a, 'A saved castle.lvl', (s) => s.levelName === 'castle.lvl' && !s.unsaved);
  await b.bringToFront();
  await press(b, ['ArrowLeft', ' ', {text: '+'}, ' ']);
  await waitFor(b, 'a change', (s) => s.unsaved);
  await press(b, SAVE_AS('castle.lvl'));
  await waitFor(b, 'B saved castle.lvl', (s) => s.levelName === 'castle.lvl' && !s.unsaved);
  const told = await waitFor(a, 'A told', (s) => s.unsaved && /castle\.lvl \(changed on disk/.test(s.statusText), 2000);
  if (!/castle\.lvl changed on disk/.test(told.message)) throw new Error(`A's message: ${told.message}`);
  const had2 = new Set(told.recovered);
  await a.bringToFront();
  await press(a, ['Escape']);
  const ended = await waitFor(a, 'A kept its level', (s) => s.ended && s.recovered.some((n) => !had2.has(n)));
  const name = ended.recovered.find((n) => !had2.has(n));
  if (!(await folderFiles(a)).get(name).equals(mine)) throw new Error(`${name} is not A's castle.lvl`);
  console.log(
    `ok: a level whose file another tab overwrote counts as unsaved ("${told.statusText.slice(0, 40)}…"), ` +
      `and Esc keeps it as ${name}`,
  );
}

// ---- Two tabs on one disk folder ----
// The origin's private file system stands in for the folder the picker gives, as in the
// engines test: the same kind of handle.
async function diskTabs(browser, url, problems) {
  const context = await browser.newContext();
  await context.addInitScript(() => {
    window.showDirectoryPicker = async () =>
      (await navigator.storage.getDirectory()).getDirectoryHandle('shared', {create: true});
  });
  const tabs = [];
  for (const which of ['A', 'B']) {
    const page = await openPage(context, url, problems);
    await page.bringToFront();
    await page.click('#open-folder');
    await waitFor(page, `tab ${which} on the disk folder`, (now) => now.where === 'disk' && now.restarts === 2);
    await startEditor(page);
    tabs.push(page);
  }
  const [a, b] = tabs;
  await a.bringToFront();
  await press(a, ['ArrowDown', {text: '+'}, ' ', ...SAVE_AS('disk1.lvl')]);
  await waitFor(a, 'the save on the disk', (now) => now.levelName === 'disk1.lvl' && !now.unsaved);
  const saved = await grid(a);
  const seen = async (page, name, want) => {
    const start = Date.now();
    for (;;) {
      const here = (await folderFiles(page)).get(name);
      if (want ? here && here.equals(want) : !here) return Date.now() - start;
      if (Date.now() - start > 1000)
        throw new Error(`the other tab does not have the change of ${name} after a second`);
      await sleep(10);
    }
  };
  const took = [await seen(b, 'disk1.lvl', saved)];
  await b.evaluate(() => window.brickyard.folder().remove('disk1.lvl'));
  took.push(await seen(a, 'disk1.lvl', null));
  const told = await waitFor(a, 'A told', (now) => now.unsaved && /deleted on disk/.test(now.statusText), 2000);
  if (!/disk1\.lvl was deleted/.test(told.message)) throw new Error(`A's message: ${told.message}`);
  await context.close();
  console.log(
    `ok: two tabs on one disk folder: a save in one and a delete in the other reach the other tab ` +
      `(${took.join(' and ')} ms after the test saw them made), and the deleted level counts as unsaved`,
  );
}

// ---- The browser killed ----
// Chromium started on a profile of its own, for the test to kill.
async function startChromium(profile) {
  const child = spawn(
    args.chromium,
    ['--headless', `--user-data-dir=${profile}`, '--remote-debugging-port=0', ...CHROMIUM_ARGS, 'about:blank'],
    {stdio: ['ignore', 'ignore', 'pipe'], detached: true},
  );
  const endpoint = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`Chromium did not start: ${text}`)), 20000);
    child.stderr.on('data', (chunk) => {
      text += chunk;
      const found = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    child.on('exit', () => reject(new Error(`Chromium ended: ${text}`)));
  });
  const browser = await chromium.connectOverCDP(endpoint);
  return {child, browser};
}

async function killed(child) {
  const gone = new Promise((resolve) => child.once('exit', resolve));
  process.kill(child.pid, 'SIGKILL');
  await gone;
  // What the browser started (its renderers, the GPU process) goes with it.
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {
    // gone already
  }
}

async function browserKilled(url, problems) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brickyard-kill-'));
  const results = [];
  let child = null;
  try {
    let browser;
    ({child, browser} = await startChromium(profile));
    for (let round = 1; round <= 2; ++round) {
      const context = browser.contexts()[0];
      const page = watch(await context.newPage(), problems);
      // The journal's writes, timed from the transaction's start to its commit.
      await page.addInitScript(() => {
        window.draftWrites = [];
        const open = IDBDatabase.prototype.transaction;
        IDBDatabase.prototype.transaction = function (...rest) {
          const transaction = open.apply(this, rest);
          if ([].concat(rest[0]).includes('drafts') && rest[1] === 'readwrite') {
            const start = performance.now();
            transaction.addEventListener('complete', () => window.draftWrites.push([start, performance.now() - start]));
          }
          return transaction;
        };
      });
      await page.goto(url);
      await startEditor(page);
      if (round === 2) {
        // The level of the first round was kept at this start.
        await waitFor(page, 'the level recovered', (s) => s.recovered.includes('recovered-1.lvl'), 10000);
        const kept = (await folderFiles(page)).get('recovered-1.lvl');
        if (!kept || !kept.equals(results[0].want))
          throw new Error('recovered-1.lvl is not the level on screen at the kill');
        if (!/kept as recovered-1\.lvl/.test(await page.textContent('#message')))
          throw new Error('the recovery is not said');
      }
      // Drawing: a brick a frame or so for a while, then 1.5 s of rest and the kill.
      const before = await page.evaluate(() => window.draftWrites.length);
      const drawStart = Date.now();
      await press(page, [...Array(round).fill('ArrowDown'), {text: '+'}]);
      for (let i = 0; i < 24; ++i) await press(page, [i % 8 === 7 ? 'ArrowDown' : 'ArrowRight', ' ']);
      await waitFor(page, 'the drawing', (s) => s.unsaved && s.keysWaiting === 0);
      const drawSeconds = (Date.now() - drawStart) / 1000;
      const want = await grid(page);
      const writes = await page.evaluate((from) => window.draftWrites.slice(from), before);
      results.push({want, drawSeconds, writes});
      await sleep(1500);
      await killed(child);
      ({child, browser} = await startChromium(profile));
    }
    // The second round's level, at the third start.
    const page = watch(await browser.contexts()[0].newPage(), problems);
    await page.goto(url);
    await startEditor(page);
    await waitFor(page, 'the second level recovered', (s) => s.recovered.includes('recovered-2.lvl'), 10000);
    if (!(await folderFiles(page)).get('recovered-2.lvl').equals(results[1].want)) {
      throw new Error('recovered-2.lvl is not the level on screen at the second kill');
    }
    await browser.close().catch(() => {});
  } finally {
    if (child && child.exitCode === null) await killed(child);
    fs.rmSync(profile, {recursive: true, force: true});
  }
  const times = results.flatMap((r) => r.writes.map((w) => w[1])).sort((x, y) => x - y);
  const rate = results.map((r) => (r.writes.length / r.drawSeconds).toFixed(1)).join(' and ');
  console.log(
    `ok: Chromium killed (SIGKILL) 1.5 s after the last change, twice: each level is recovered at the ` +
      `next start, byte for byte`,
  );
  console.log(
    `figures: the journal wrote ${rate} drafts a second while drawing; a draft write (strict durability) ` +
      `took ${times[Math.floor(times.length / 2)].toFixed(1)} ms median, ${times[times.length - 1].toFixed(1)} ms ` +
      `at most (${times.length} writes)`,
  );
}

const server = await serve(args.web, {'/blank.html': '<!doctype html><title>blank</title>'});
const url = `http://127.0.0.1:${server.address().port}/`;
const problems = [];
let failed = false;
const only = args.only || '';
const browser = await chromium.launch({executablePath: args.chromium, headless: true, args: CHROMIUM_ARGS});
try {
  if (!only || only === 'migration') await migration(browser, url, problems);
  if (!only || only === 'tabs') {
    const tabs = await twoTabs(browser, url, problems);
    await keptAside(tabs);
    await tabs.context.close();
  }
  if (!only || only === 'disk') await diskTabs(browser, url, problems);
  if (!only || only === 'kill') await browserKilled(url, problems);
  if (problems.length > 0) throw new Error(`the page reported errors:\n${problems.join('\n')}`);
} catch (error) {
  failed = true;
  console.error(`FAIL: ${error.message}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);

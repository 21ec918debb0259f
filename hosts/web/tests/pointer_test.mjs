// The page driven by the pointer and its buttons, every action typed as keys by the host:
// - on a phone (Chromium, touch, 390 x 844): the key bar shows with targets of at least
//   44 px, a level made by taps, a drag and the key bar alone, saved under a name typed
//   into the device keyboard's input (which has the focus while the prompt is open and
//   loses it when the prompt closes), equal to the level the headless host saves from the
//   same edits typed as keys;
// - with a mouse (Chromium and Firefox, 1280 x 800): clicks, a drag, the right button, the
//   wheel, the panel's Use and Load and the message's Load it do what they say; the
//   session's level equals the headless host's of the same keys; Ctrl+Z until the history
//   is empty gives back each grid the session went through, Ctrl+Y until it is full gives
//   them again, and the Undo and Redo buttons do the same.
//
// node pointer_test.mjs --site DIR --chromium PATH --firefox PATH --headless PATH
//   --samples DIR [--only chromium|firefox] [--shots DIR]
//   --site: the served page; --headless: brickyard-headless; --samples: the files the
//   page ships (its folder on a first visit); --shots: the phone's and tablet's pictures.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import {serve} from './serve.mjs';
import {CHROMIUM_ARGS, pageWaits, parseArgs, sleep, status} from './support.mjs';

const args = parseArgs(['site', 'chromium', 'firefox', 'headless', 'samples']);
const KEYS = ['left', 'right', 'up', 'down', 'minus', 'plus', 'place', 'save', 'load', 'redraw', 'esc'];
let site = ''; // the served page's address
const {waitFor, startEditor, folderSettled} = pageWaits({timeoutMs: 20000, statusChars: 1500});

// Everything typed and taken, the outcome presented.
async function idle(page) {
  const now = await waitFor(page, 'the typist and the editor to be idle', (s) => s.typing === 0 && s.keysWaiting === 0);
  return waitFor(page, 'more presentations', (s) => s.presentations >= now.presentations + 3);
}

const grid = (page) => page.evaluate(() => window.brickyard.grid());

async function folderFile(page, name) {
  const bytes = await page.evaluate((wanted) => {
    const folder = window.brickyard.folder();
    return folder.exists(wanted) ? Array.from(folder.read(wanted)) : null;
  }, name);
  return bytes && Buffer.from(bytes);
}

// The page's point (CSS pixels of the viewport) over cell (x, y) of the grid as shown.
async function cellPoint(page, x, y) {
  const {box, first} = await page.evaluate(() => {
    const screen = document.getElementById('screen');
    screen.scrollIntoView({block: 'nearest'});
    const r = screen.getBoundingClientRect();
    return {box: {left: r.left, top: r.top, width: r.width}, first: window.brickyardStatus.firstColumn};
  });
  const scale = box.width / 640;
  return {x: box.left + ((x - first) * 32 + 16) * scale, y: box.top + (y * 16 + 8) * scale};
}

// The same edits typed as keys on the headless host, in a copy of the shipped folder: the
// files it saved.
function headlessSaves(keys, names) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brickyard-pointer-'));
  try {
    for (const name of fs.readdirSync(args.samples))
      fs.copyFileSync(path.join(args.samples, name), path.join(dir, name));
    // "right*3" is three of them.
    const script = keys.replace(/(\S+)\*(\d+)/g, (_, token, count) => Array(Number(count)).fill(token).join(' '));
    execFileSync(args.headless, ['-C', dir, '--keys', script], {stdio: ['ignore', 'ignore', 'inherit']});
    return Object.fromEntries(names.map((name) => [name, fs.readFileSync(path.join(dir, name))]));
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

function sameBytes(have, want, what) {
  if (!have || !Buffer.from(have).equals(Buffer.from(want))) {
    const at = have ? Buffer.from(have).findIndex((byte, i) => byte !== want[i]) : -1;
    const rows = (bytes) =>
      Array.from({length: 20}, (_, y) => Array.from(bytes.slice(32 * y, 32 * y + 32)).join(','))
        .filter((row) => /[1-9]/.test(row))
        .join(' / ');
    throw new Error(
      `${what}: ${have ? `differs first at byte ${at}: ${rows(have)} where the keys give ${rows(want)}` : 'missing'}`,
    );
  }
}

async function freshPage(browser, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on('dialog', (dialog) => dialog.accept());
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(() => {
    window.brickyardTestClicks = [];
    document.addEventListener('click', (event) => {
      const button = event.target instanceof Element ? event.target.closest('button') : null;
      if (button) window.brickyardTestClicks.push(button.dataset.key || button.id || button.className);
    });
  });
  await page.goto(site);
  await startEditor(page);
  await folderSettled(page);
  return {page, context, problems};
}

// ---- A phone ----

async function phone(browser) {
  const {page, context, problems} = await freshPage(browser, {
    width: 390,
    height: 844,
    hasTouch: true,
    isMobile: true,
    deviceScaleFactor: 2,
  });
  try {
    const bar = await page.evaluate(
      (keys) => {
        const node = document.getElementById('keybar');
        const sizes = keys.map((key) => {
          const button = node.querySelector(`button[data-key="${key}"]`);
          if (!button) return null;
          const r = button.getBoundingClientRect();
          return {key, width: r.width, height: r.height};
        });
        return {hidden: node.hidden, sizes, hint: document.getElementById('hint').textContent};
      },
      [...KEYS],
    );
    const small = bar.sizes.filter((s) => !s || s.width < 44 || s.height < 44);
    if (bar.hidden || small.length > 0) {
      throw new Error(`the key bar on a phone: hidden ${bar.hidden}, small or missing ${JSON.stringify(small)}`);
    }
    if (!/Tap/.test(bar.hint) || /needs a keyboard/.test(bar.hint)) throw new Error(`the phone's hint: "${bar.hint}"`);

    const key = async (name) => {
      await page.tap(`#keybar button[data-key="${name}"]`);
      await idle(page);
    };
    const tap = async (x, y) => {
      const at = await cellPoint(page, x, y);
      await page.touchscreen.tap(at.x, at.y);
    };
    // A far cell: the keys take a while, and the page says so.
    await tap(19, 12);
    const going = await waitFor(page, 'the typist to type', (s) => s.typing > 0, 2000);
    const line = await page.$eval('#status', (node) => node.textContent);
    if (!/going to \(19,12\)/.test(line)) throw new Error(`while typing, the status line says "${line}"`);
    await idle(page);
    void going;
    await key('plus');
    await key('plus');
    await tap(3, 2);
    await waitFor(page, 'the tap', (now) => now.cursor.x === 3 && now.cursor.y === 2 && now.typing === 0);
    await idle(page);
    await tap(3, 2);
    await idle(page);
    // A drag from (5,4) to (7,4) paints the three cells.
    const from = await cellPoint(page, 5, 4);
    const to = await cellPoint(page, 7, 4);
    await page.touchscreen.touchStart(from.x, from.y);
    for (let i = 1; i <= 8; ++i) {
      await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / 8, from.y);
      await sleep(10);
    }
    await page.touchscreen.touchEnd();
    await waitFor(page, 'the drag', (now) => now.cursor.x === 7 && now.cursor.y === 4 && now.typing === 0);
    await idle(page);
    for (const name of ['right', 'down', 'place', 'minus', 'left', 'place']) await key(name);
    const kept = await page.evaluate(() => document.activeElement && document.activeElement.id);
    if (kept !== 'screen') throw new Error(`after the key bar's keys the focus is on "${kept}"`);
    if (args.shots) {
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.mouse.move(1, 1); // no key shown as hovered
      await page.screenshot({path: path.join(args.shots, 'browser-phone.png')});
    }
    // Save…: the device's keyboard comes up for the prompt, and goes with it.
    await page.tap('#keybar button[data-key="save"]');
    await waitFor(page, 'the save prompt', (s) => s.promptMode === 1);
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    if (focused !== 'prompt-keys') throw new Error(`with the prompt open, the focus is on "${focused}"`);
    await page.keyboard.type('touchx');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('1.lvl');
    await page.keyboard.press('Enter');
    await waitFor(page, 'the prompt to close', (s) => s.promptMode === 0);
    await idle(page);
    const after = await page.evaluate(() => document.activeElement && document.activeElement.id);
    if (after === 'prompt-keys') throw new Error('the device keyboard stays up after the prompt closed');
    await folderSettled(page);
    const want = headlessSaves(
      'right*19 down*12 plus plus left*16 up*10 space right right down down space right space right space ' +
        'right down space minus left space shift+f1 "touch1.lvl" enter',
      ['touch1.lvl'],
    );
    sameBytes(
      await folderFile(page, 'touch1.lvl'),
      want['touch1.lvl'],
      `the level made by touch (buttons clicked: ${await page.evaluate(() => window.brickyardTestClicks.join(' '))})`,
    );
    if (problems.length > 0) throw new Error(problems.join('\n'));
    console.log(
      'ok: a phone: the key bar (11 keys, each at least 44 px), a level by taps, a drag and the key bar, ' +
        "saved by the device keyboard's input: the headless host's of the same keys",
    );
  } finally {
    await context.close();
  }
}

// A tablet's picture, for the manual.
async function tablet(browser) {
  const {page, context} = await freshPage(browser, {
    width: 820,
    height: 1180,
    hasTouch: true,
    isMobile: true,
    deviceScaleFactor: 1,
  });
  try {
    await page.tap('#folder [data-name="demo.lvl"] .load');
    await waitFor(page, 'demo.lvl loaded', (now) => now.levelName === 'demo.lvl' && now.typing === 0);
    await idle(page);
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({path: path.join(args.shots, 'browser-tablet.png')});
  } finally {
    await context.close();
  }
}

// ---- A mouse ----

async function mouse(engine, browser) {
  const {page, context, problems} = await freshPage(browser, {width: 1280, height: 800});
  try {
    const hidden = await page.$eval('#keybar', (node) => node.hidden);
    if (!hidden) throw new Error('the key bar shows with a mouse');
    /** @type {number[][]} the grid after each step, the first one before any */
    const grids = [await grid(page)];
    const step = async (what, act) => {
      await act();
      await idle(page);
      const now = await grid(page);
      grids.push(now);
      const s = await status(page);
      if (s.undo !== grids.length - 1)
        throw new Error(`after ${what}: ${s.undo} steps to undo, not ${grids.length - 1}`);
    };
    const click = async (x, y, options) => {
      const at = await cellPoint(page, x, y);
      await page.mouse.click(at.x, at.y, options);
    };
    await page.mouse.move(...Object.values(await cellPoint(page, 0, 0)));
    await page.mouse.wheel({deltaY: -100});
    await idle(page);
    await page.mouse.wheel({deltaY: -100});
    await idle(page);
    if ((await status(page)).brush !== 2) throw new Error(`two notches up: brush ${(await status(page)).brush}`);
    await click(2, 1);
    await idle(page);
    await step('a click on the cursor', () => click(2, 1));
    await step('a drag', async () => {
      const from = await cellPoint(page, 4, 3);
      const to = await cellPoint(page, 8, 3);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      for (let i = 1; i <= 8; ++i) await page.mouse.move(from.x + ((to.x - from.x) * i) / 8, from.y);
      await page.mouse.up();
    });
    await step('the right button', () => click(6, 3, {button: 'right'}));
    if ((await status(page)).brush !== 2) throw new Error('after erasing, the brush is not the one before');
    // Use picks the tall pillar (code 19).
    await page.click('#folder [data-code="19"] .use');
    await idle(page);
    const used = await status(page);
    if (used.brush !== 19) throw new Error(`Use on pillar.bmp: brush ${used.brush}`);
    await click(1, 5);
    await idle(page);
    await step('a tall brick placed', () => click(1, 5));
    // Saved by keys, then loaded by the panel: the load is a step, undone by loading the save.
    await page.focus('#screen');
    await page.keyboard.down('Shift');
    await page.keyboard.press('F1');
    await page.keyboard.up('Shift');
    await page.keyboard.type('mouse1.lvl');
    await page.keyboard.press('Enter');
    await idle(page);
    await folderSettled(page);
    await step('Load', () => page.click('#folder [data-name="demo.lvl"] .load'));
    const loaded = await status(page);
    sameBytes(await grid(page), fs.readFileSync(path.join(args.samples, 'demo.lvl')), 'the grid after Load demo.lvl');
    if (loaded.levelName !== 'demo.lvl') throw new Error(`after Load: the level is "${loaded.levelName}"`);
    const want = headlessSaves(
      'plus plus right right down space right right down down space right space right space right space ' +
        'right space left left minus minus space plus*19 left*5 down down space shift+f1 "mouse1.lvl" enter',
      ['mouse1.lvl'],
    );
    sameBytes(await folderFile(page, 'mouse1.lvl'), want['mouse1.lvl'], 'the level made by the mouse');
    const line = await page.$eval('#status', (node) => node.textContent);
    if (!/undo: 5 steps/.test(line)) throw new Error(`the status line says "${line}"`);

    // Undo to the start, redo to the end: Ctrl+Z, Ctrl+Y, then the buttons.
    const ctrl = async (letter, shift = false) => {
      await page.focus('#screen');
      await page.keyboard.down('Control');
      if (shift) await page.keyboard.down('Shift');
      await page.keyboard.press(letter);
      if (shift) await page.keyboard.up('Shift');
      await page.keyboard.up('Control');
    };
    const walk = async (what, act, back) => {
      for (let i = grids.length - 1; i > 0; --i) {
        const at = back ? i - 1 : grids.length - i;
        await act(grids.length - 1 - i);
        await waitFor(page, `${what} ${grids.length - 1 - i}`, (s) => s.undo === at && s.typing === 0);
        await idle(page);
        sameBytes(await grid(page), grids[at], `${what}: the grid at step ${at}`);
      }
    };
    await walk('Ctrl+Z', () => ctrl('z'), true);
    await walk('Ctrl+Y and Ctrl+Shift+Z', (n) => (n % 2 ? ctrl('y') : ctrl('z', true)), false);
    await walk('the Undo button', () => page.click('#undo'), true);
    await walk('the Redo button', () => page.click('#redo'), false);
    const s = await status(page);
    if (s.undo !== 5 || s.redo !== 0) throw new Error(`at the end: undo ${s.undo}, redo ${s.redo}`);
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    if (focused !== 'screen') throw new Error(`after the Undo and Redo buttons the focus is on "${focused}"`);

    // A level dropped on the page is added and offered with Load.
    const dropped = Buffer.alloc(640);
    dropped[32 * 7 + 9] = 5;
    await page.evaluate((bytes) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], 'dropped.lvl'));
      document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, Array.from(dropped));
    await page.waitForSelector('#message button.load');
    await page.click('#message button.load');
    await waitFor(page, 'the dropped level loaded', (now) => now.levelName === 'dropped.lvl' && now.typing === 0);
    await idle(page);
    sameBytes(await grid(page), dropped, 'the dropped level, loaded from the message');

    // Load it: an unsaved level kept at a restart, loaded from the message.
    await click(10, 10);
    await idle(page);
    await click(10, 10);
    await idle(page);
    const unsaved = await grid(page);
    await page.click('#restart');
    await waitFor(page, 'the second run', (now) => now.restarts === 2);
    await startEditor(page);
    await page.waitForSelector('#message button.load-recovered').catch(async (error) => {
      throw new Error(`${error.message}; the message says "${await page.$eval('#message', (n) => n.textContent)}"`);
    });
    const name = (await status(page)).recovered.slice(-1)[0];
    await page.click('#message button.load-recovered');
    await waitFor(page, 'the recovered level loaded', (now) => now.levelName === name && now.typing === 0);
    await idle(page);
    sameBytes(await grid(page), unsaved, `Load it (${name})`);
    if (problems.length > 0) throw new Error(problems.join('\n'));
    console.log(
      `ok: ${engine} with a mouse: clicks, a drag, the right button, the wheel, Use, Load, Load it and a dropped level's Load typed as keys ` +
        "(the headless host's level); Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and the buttons walk the 5 steps both ways",
    );
  } finally {
    await context.close();
  }
}

async function launch(engine) {
  if (engine === 'firefox') {
    return puppeteer.launch({browser: 'firefox', executablePath: args.firefox, headless: true});
  }
  return puppeteer.launch({executablePath: args.chromium, headless: true, args: CHROMIUM_ARGS});
}

const server = await serve(args.site);
site = `http://127.0.0.1:${server.address().port}/`;
let failed = false;
for (const engine of ['chromium', 'firefox'].filter((e) => !args.only || args.only === e)) {
  const started = Date.now();
  let browser = null;
  try {
    browser = await launch(engine);
    if (engine === 'chromium') {
      await phone(browser);
      if (args.shots) await tablet(browser);
    }
    await mouse(engine, browser);
    console.log(`ok: the pointer in ${engine} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } catch (error) {
    failed = true;
    console.error(`FAIL: ${engine}: ${error.message}`);
  } finally {
    if (browser) await browser.close();
  }
}
server.close();
process.exit(failed ? 1 : 0);

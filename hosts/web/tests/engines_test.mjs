// The page in two engines, Chromium and Firefox (Debian's firefox-esr), both driven by
// puppeteer-core (Firefox through WebDriver BiDi):
// - in each, the page in one file opened from the disk (file://): it starts, registers no
//   service worker, says where the work lives, saves a level (typed keys: Firefox reports
//   Enter and + by other key codes than Chromium), keeps it over a reload, and every PNG
//   fixture becomes the level tool's bitmap or is refused with the tool's reason;
// - in Firefox, which has no File System Access API, no "Open a folder…" and one line why;
// - in Chromium, a folder on the disk: the served page given a folder of the origin-private
//   file system in place of the picker's answer (the same FileSystemDirectoryHandle
//   interface; a headless browser has no user to grant a real folder), with saves, loads,
//   adds, deletes, a change made by another program, a reload that reopens it, a refused
//   permission and a save the disk refuses.
//
// node engines_test.mjs --single FILE --site DIR --chromium PATH --firefox PATH
//   --expected DIR --fixtures DIR [--only chromium|firefox]
//   --expected: what web_browser.sh prepared (web1.lvl, saved.png, saved-samples.png,
//   loaded-samples.png, savefail.png, library/); --fixtures: tests/fixtures/png.
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import {serve} from './serve.mjs';
import {differences, readPngRgb} from './screens.mjs';
import {CHROMIUM_ARGS, pageWaits, parseArgs, pngRefusals, sleep, status} from './support.mjs';

const args = parseArgs(['single', 'site', 'chromium', 'firefox', 'expected', 'fixtures']);
const expected = (name) => path.join(args.expected, name);
const GRID = {x: 0, y: 0, width: 640, height: 320};
const LINE = {x: 64, y: 440, width: 304, height: 8};
const {waitFor, settle, startEditor, folderSettled} = pageWaits({
  timeoutMs: 30000,
  pollMs: 25,
  statusChars: 1500,
  settleLabel: 'more presentations',
});

// Keys as a designer types them: names ('Shift+F1' holds Shift) or {text}.
async function press(page, keys) {
  await page.focus('#screen');
  for (const key of keys) {
    if (key.text !== undefined) {
      await page.keyboard.type(key.text);
    } else if (key.startsWith('Shift+')) {
      await page.keyboard.down('Shift');
      await page.keyboard.press(key.slice(6));
      await page.keyboard.up('Shift');
    } else {
      await page.keyboard.press(key);
    }
  }
}

const SAVE = [
  'ArrowRight',
  'ArrowDown',
  {text: '+'},
  ' ',
  'ArrowRight',
  {text: '+'},
  ' ',
  'ArrowDown',
  'ArrowDown',
  ' ',
  'ArrowLeft',
  {text: '+'},
  ' ',
  'ArrowUp',
  'Shift+F1',
  {text: 'web1.lvl'},
  'Enter',
];
const SAVE_AS = (name) => ['Shift+F1', {text: name}, 'Enter'];
const LOAD = (name) => ['Shift+F2', {text: name}, 'Enter'];

// As base64: WebDriver BiDi carries a long array of numbers slowly.
async function canvasRgba(page, area) {
  return Buffer.from(
    await page.evaluate(({x, y, width, height}) => {
      const bytes = window.brickyard.pixels(x, y, width, height);
      let binary = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return btoa(binary);
    }, area),
    'base64',
  );
}

async function checkGrid(page, shotName, what) {
  const {wrong, first} = differences(await canvasRgba(page, GRID), readPngRgb(expected(shotName)), GRID);
  if (wrong > 0) throw new Error(`${what}: the grid differs from ${shotName} in ${wrong} pixels, first at ${first}`);
}

// Whether the editor's message line says "Save Failed" (it shows for 28 frames).
async function saidSaveFailed(page) {
  const failed = readPngRgb(expected('savefail.png'));
  for (let i = 0; i < 20; ++i) {
    if (differences(await canvasRgba(page, LINE), failed, LINE).wrong === 0) return true;
    await sleep(25);
  }
  return false;
}

async function folderFile(page, name) {
  const bytes = await page.evaluate((wanted) => {
    const folder = window.brickyard.folder();
    return folder.exists(wanted) ? Array.from(folder.read(wanted)) : null;
  }, name);
  return bytes && Buffer.from(bytes);
}

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);

// ---- Both engines: the page in one file, from the disk ----

async function singleFile(engine, page) {
  const url = 'file://' + path.resolve(args.single);
  await page.goto(url);
  await startEditor(page);
  await folderSettled(page);
  // Its inline scripts and style sheet are allowed by their hashes, and nothing else inline.
  const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (meta) => meta.getAttribute('content'));
  const scripts = await page.$$eval('script:not([src])', (all) => all.length);
  const hashes = (/script-src ([^;]*)/.exec(policy || '') || ['', ''])[1].match(/'sha256-/g) || [];
  if (!/object-src 'none'/.test(policy) || hashes.length !== scripts || /unsafe-inline/.test(policy)) {
    throw new Error(`${engine}, from a file: the policy "${policy}" for ${scripts} scripts`);
  }
  const level = fs.readFileSync(expected('web1.lvl'));
  const where = await text(page, '#storage');
  if (!/this browser's storage/.test(where) || !/shares/.test(where)) {
    throw new Error(`${engine}, from a file: the page says "${where}" of where the work is`);
  }
  // (Chromium refuses to list the service workers of a file:// page at all.)
  const workers = await page.evaluate(() =>
    navigator.serviceWorker
      ? navigator.serviceWorker.getRegistrations().then(
          (all) => all.length,
          () => 0,
        )
      : 0,
  );
  if (workers !== 0) throw new Error(`${engine}, from a file: ${workers} service workers registered`);
  await press(page, SAVE);
  await settle(page);
  await checkGrid(page, 'saved-samples.png', `${engine}, from a file`);
  const saved = await waitFor(
    page,
    'the save to be stored',
    (s) => s.stored !== null && s.folder.some((f) => f.name === 'web1.lvl'),
  );
  if (saved.stored === false) {
    // An engine that refuses storage to file:// pages: the page must have said so at once.
    const said = await text(page, '#message');
    if (!/could not be (stored|read)/.test(said))
      throw new Error(`${engine}: storage refused, and the page says "${said}"`);
    console.log(`ok: ${engine} refuses storage to a file:// page, and the page says so`);
    return;
  }
  if (!(await folderFile(page, 'web1.lvl')).equals(level))
    throw new Error(`${engine}: web1.lvl is not the headless host's`);
  await page.reload();
  await startEditor(page);
  await folderSettled(page);
  const kept = await folderFile(page, 'web1.lvl');
  if (!kept || !kept.equals(level)) throw new Error(`${engine}, from a file: the level is not kept over a reload`);
  await press(page, LOAD('web1.lvl'));
  await settle(page);
  await checkGrid(page, 'loaded-samples.png', `${engine}, from a file, after a reload and a load`);
  console.log(`ok: ${engine} runs the page in one file from the disk: saves, keeps the level over a reload`);
}

async function pictures(engine, page) {
  const dir = args.fixtures;
  const refusals = pngRefusals(dir);
  let converted = 0,
    refused = 0;
  for (const name of fs
    .readdirSync(dir)
    .filter((n) => n.endsWith('.png'))
    .sort()) {
    const result = await page.evaluate(
      async (bytes) => {
        const made = await window.brickyardPictures.brickFromPng(new Uint8Array(bytes));
        return made.refused ? {refused: made.refused} : {bytes: Array.from(made.bytes)};
      },
      Array.from(fs.readFileSync(path.join(dir, name))),
    );
    const want = path.join(dir, 'expected', name.replace(/\.png$/, '.bmp'));
    if (fs.existsSync(want)) {
      if (!result.bytes || !Buffer.from(result.bytes).equals(fs.readFileSync(want))) {
        throw new Error(
          `${engine}: ${name} ${result.refused ? `refused: ${result.refused}` : 'gives other bytes than the tool'}`,
        );
      }
      ++converted;
    } else if (result.refused !== refusals[name]) {
      throw new Error(
        `${engine}: ${name} ${result.refused ? `refused with "${result.refused}"` : 'converted'}; ` +
          `the tool says "${refusals[name]}"`,
      );
    } else {
      ++refused;
    }
  }
  console.log(
    `ok: ${engine} makes the tool's bitmap of ${converted} fixture PNGs, refuses ${refused} with its reasons`,
  );
}

async function noDiskFolder(engine, page) {
  const shown = await page.$eval('#open-folder', (button) => !button.hidden);
  const note = await page.$eval('#disk-note', (line) => (line.hidden ? '' : line.textContent));
  if (shown || !/cannot open a folder on your disk/.test(note)) {
    throw new Error(`${engine} without the File System Access API: button shown ${shown}, note "${note}"`);
  }
  console.log(`ok: ${engine} has no File System Access API: no "Open a folder…", and the page says why`);
}

// ---- Chromium: a folder on the disk ----

// The folder of the origin-private file system that stands in for the picker's answer,
// and what the test does to it as "another program".
const DISK = 'designer';
const onDisk = {
  reset: (page, files) =>
    page.evaluate(
      async (name, all) => {
        const root = await navigator.storage.getDirectory();
        await root.removeEntry(name, {recursive: true}).catch(() => {});
        const dir = await root.getDirectoryHandle(name, {create: true});
        for (const [file, bytes] of Object.entries(all)) {
          const stream = await (await dir.getFileHandle(file, {create: true})).createWritable();
          await stream.write(new Uint8Array(bytes));
          await stream.close();
        }
        await dir.getDirectoryHandle('old levels', {create: true});
      },
      DISK,
      Object.fromEntries(Object.entries(files).map(([name, bytes]) => [name, Array.from(bytes)])),
    ),
  read: (page, file) =>
    page
      .evaluate(
        async (name, wanted) => {
          const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle(name);
          try {
            return Array.from(new Uint8Array(await (await (await dir.getFileHandle(wanted)).getFile()).arrayBuffer()));
          } catch {
            return null;
          }
        },
        DISK,
        file,
      )
      .then((bytes) => bytes && Buffer.from(bytes)),
  write: (page, file, bytes) =>
    page.evaluate(
      async (name, wanted, content) => {
        const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle(name);
        const stream = await (await dir.getFileHandle(wanted, {create: true})).createWritable();
        await stream.write(new Uint8Array(content));
        await stream.close();
      },
      DISK,
      file,
      Array.from(bytes),
    ),
  removeAll: (page) =>
    page.evaluate(async (name) => {
      await (await navigator.storage.getDirectory()).removeEntry(name, {recursive: true});
    }, DISK),
};

async function messageAfter(page, action) {
  await page.evaluate(() => {
    document.getElementById('message').textContent = '';
  });
  await action();
  await page.waitForFunction(() => {
    const said = document.getElementById('message').textContent;
    return said !== '' && !said.startsWith('Adding ');
  });
  return text(page, '#message');
}

async function diskFolder(page, site) {
  // A designer's small library: the bricks the headless host's folder lists.
  const library = {};
  for (const name of ['Bricks.lst', 'rgba-8.bmp', 'grey-8.bmp', 'pillar.bmp', 'palette-4.bmp']) {
    library[name] = fs.readFileSync(expected(`folder/${name}`));
  }
  await page.goto(site);
  await startEditor(page);
  await onDisk.reset(page, library);
  // The picker answers with the folder; the browser's own permission questions are the
  // test's to answer, as a user would (granted unless the test says otherwise).
  await page.evaluate((name) => {
    window.showDirectoryPicker = async () => (await navigator.storage.getDirectory()).getDirectoryHandle(name);
  }, DISK);
  await page.click('#open-folder');
  await waitFor(
    page,
    'the editor on the disk folder',
    (now) => now.where === 'disk' && now.restarts === 2 && now.started,
  );
  await startEditor(page);
  await folderSettled(page);
  const s = await status(page);
  const names = s.folder
    .map((f) => `${f.name}:${f.kind}`)
    .sort()
    .join(' ');
  if (
    names !==
      'Bricks.lst:list grey-8.bmp:brick old levels:left-alone palette-4.bmp:brick pillar.bmp:tall ' +
        'rgba-8.bmp:brick' ||
    !/in the folder designer on your disk/.test(await text(page, '#storage'))
  ) {
    throw new Error(`the disk folder in the panel: ${names}; "${await text(page, '#storage')}"`);
  }
  console.log('ok: a disk folder opens: its files in the panel, a subfolder shown and left alone');

  // A save goes to the disk; a load reads it back.
  await press(page, SAVE);
  await settle(page);
  const level = fs.readFileSync(expected('web1.lvl'));
  await waitFor(page, 'the saved level in the panel', (now) => now.folder.some((f) => f.name === 'web1.lvl'));
  const saved = await onDisk.read(page, 'web1.lvl');
  if (!saved || !saved.equals(level)) throw new Error("the saved level on the disk is not the headless host's");
  await checkGrid(page, 'saved.png', 'on the disk folder');
  console.log("ok: a save on the disk folder writes the headless host's level to the disk");

  // Add, delete: on the disk at once.
  const input = await page.$('#add-files');
  const extra = path.join(args.expected, 'extra.lvl');
  fs.writeFileSync(extra, level);
  let said = await messageAfter(page, () => input.uploadFile(extra));
  if (!/Added extra\.lvl/.test(said) || !(await onDisk.read(page, 'extra.lvl'))?.equals(level)) {
    throw new Error(`adding to the disk folder: "${said}"`);
  }
  said = await messageAfter(page, () => page.click('#folder [data-name="extra.lvl"] .delete'));
  if (!/Deleted extra\.lvl/.test(said) || (await onDisk.read(page, 'extra.lvl')) !== null) {
    throw new Error(`deleting from the disk folder: "${said}"`);
  }
  console.log('ok: files added to and deleted from the disk folder are added to and deleted from the disk');

  // Another program changes the folder: "Read the folder again" shows it, and the editor
  // loads the new level.
  const other = Buffer.from(level);
  other[0] = 1;
  await onDisk.write(page, 'other.lvl', other);
  await page.click('#refresh-folder');
  await waitFor(page, 'the changed folder', (now) => now.folder.some((f) => f.name === 'other.lvl'));
  if (!(await folderFile(page, 'other.lvl')).equals(other)) throw new Error('the refreshed folder holds other bytes');
  console.log('ok: a file another program wrote shows after "Read the folder again"');

  // The disk refuses a save: "Save Failed", the page says which file and why, the file
  // on the disk stays.
  await page.evaluate(() => {
    window.brickyardTestWritable = FileSystemFileHandle.prototype.createWritable;
    FileSystemFileHandle.prototype.createWritable = () =>
      Promise.reject(new DOMException('not today', 'NotAllowedError'));
  });
  await press(page, [' ', ...SAVE_AS('web1.lvl')]);
  await settle(page);
  if (!(await saidSaveFailed(page))) throw new Error('a save the disk refused did not say "Save Failed"');
  said = await text(page, '#message');
  if (
    !/web1\.lvl could not be written to the folder designer \(the browser does not allow it\)/.test(said) ||
    !(await onDisk.read(page, 'web1.lvl')).equals(level) ||
    !(await folderFile(page, 'web1.lvl')).equals(level)
  ) {
    throw new Error(`a refused save: "${said}", or the old level changed`);
  }
  await page.evaluate(() => {
    FileSystemFileHandle.prototype.createWritable = window.brickyardTestWritable;
  });
  // A name the disk refuses (a backslash, which the editor's prompt takes).
  await sleep(600); // the last message's 28 frames
  await press(page, SAVE_AS('bad\\name.lvl'));
  await settle(page);
  if (!(await saidSaveFailed(page))) throw new Error('a name the disk refuses did not say "Save Failed"');
  said = await text(page, '#message');
  if (
    !/"bad\\name\.lvl" was not saved: the folder takes no such name \(a \/ or \\ separates folders/.test(said) ||
    (await folderFile(page, 'bad\\name.lvl')) !== null
  ) {
    throw new Error(`a name the disk refuses: "${said}"`);
  }
  console.log(
    'ok: a save the disk refuses (no permission, a name it cannot hold) says "Save Failed" and ' +
      'names the file; the old file stays',
  );

  // A reload reopens the remembered folder (the permission held).
  await page.reload();
  await waitFor(page, 'the reopened folder', (now) => now.where === 'disk' && now.started);
  await startEditor(page);
  await folderSettled(page);
  if (!(await folderFile(page, 'other.lvl'))) throw new Error('after a reload the disk folder is not reopened');
  console.log('ok: after a reload the page reopens the remembered disk folder');

  // The permission gone after a reload: the page asks, and starts nothing else unasked;
  // refused, it says so; "Use this browser's storage" starts the stored folder.
  await page.evaluateOnNewDocument(() => {
    FileSystemDirectoryHandle.prototype.queryPermission = async () => 'prompt';
    FileSystemDirectoryHandle.prototype.requestPermission = async () =>
      window.brickyardTestRefuse ? 'denied' : 'granted';
  });
  await page.reload();
  await page.waitForFunction(() => /Reopen your folder designer/.test(document.getElementById('message').textContent));
  if ((await status(page)).started) throw new Error('with the permission gone, the page started on another folder');
  await page.evaluate(() => {
    window.brickyardTestRefuse = true;
  });
  await page.click('#message button'); // Reopen designer
  await page.waitForFunction(() =>
    /did not allow the folder designer/.test(document.getElementById('message').textContent),
  );
  if ((await status(page)).started) throw new Error('a refused permission started the editor');
  await page.evaluate(() => {
    window.brickyardTestRefuse = false;
  });
  await page.click('#message button');
  await waitFor(page, 'the folder reopened with one click', (now) => now.where === 'disk' && now.started);
  console.log('ok: with the permission gone the page offers to reopen the folder; refused, it says so');

  // The folder removed while open: a save says "Save Failed", the level stays on the page.
  await startEditor(page);
  await onDisk.removeAll(page);
  await press(page, [{text: '+'}, ' ', ...SAVE_AS('gone.lvl')]);
  await settle(page);
  if (!(await saidSaveFailed(page))) throw new Error('a save into a removed folder did not say "Save Failed"');
  said = await text(page, '#message');
  if (!/gone\.lvl could not be written.*gone/.test(said)) throw new Error(`a removed folder: "${said}"`);
  console.log('ok: a save into a folder removed while open says "Save Failed" and why');

  // Back to the browser's storage; the unsaved level cannot be kept in the removed folder,
  // and the page says so.
  await page.click('#use-stored');
  await page
    .waitForFunction(
      () =>
        /unsaved level could not be written to the folder designer/.test(
          document.getElementById('message').textContent,
        ),
      {timeout: 5000},
    )
    .catch(async () => {
      throw new Error(
        `keeping the level in a removed folder: "${await text(page, '#message')}", ` +
          JSON.stringify(await status(page)).slice(0, 400),
      );
    });
  await waitFor(page, 'the stored folder', (now) => now.where === 'stored' && now.started);
  await page.reload();
  await waitFor(page, 'the stored folder after a reload', (now) => now.where === 'stored' && now.started);
  console.log("ok: switched back to the browser's storage, which the next visit keeps");
}

// ---- Chromium: unsaved work and where you are ----

async function grid(page) {
  return Buffer.from(await page.evaluate(() => window.brickyard.grid()));
}

// The status line and brickyardStatus after moves, a brush change, a scroll, a save, a load.
async function whereYouAre(page) {
  const wait = (what, test) => waitFor(page, what, test, 10000);
  await press(page, ['ArrowRight', 'ArrowRight', 'ArrowDown']);
  let s = await wait('the cursor at (2,1)', (now) => now.cursor.x === 2 && now.cursor.y === 1);
  if (s.unsaved || !/^new level in the browser's folder · \(2,1\) · columns 0–19 of 32 · eraser/.test(s.statusText)) {
    throw new Error(`after moves: "${s.statusText}"`);
  }
  await press(page, [{text: '+'}]);
  s = await wait('brush 1', (now) => now.brush === 1);
  if (!s.statusText.includes('brush 1: red.bmp')) throw new Error(`after +: "${s.statusText}"`);
  await press(page, [' ']);
  s = await wait('the level unsaved', (now) => now.unsaved);
  if (!/^new level \(unsaved\)/.test(s.statusText) || !/unsaved/.test(await page.title())) {
    throw new Error(`unsaved: "${s.statusText}", title "${await page.title()}"`);
  }
  await press(page, Array(20).fill('ArrowRight'));
  s = await wait('the view scrolled', (now) => now.firstColumn > 0 && now.cursor.x === 22);
  if (!s.statusText.includes(`columns ${s.firstColumn}–${s.firstColumn + 19} of 32`))
    throw new Error(`scrolled: "${s.statusText}"`);
  await press(page, SAVE_AS('where.lvl'));
  await wait('the save', (now) => !now.unsaved && now.levelName === 'where.lvl');
  await press(page, [' ', ...LOAD('nope.lvl')]);
  s = await wait('the failed load', (now) => now.lastMessage !== '');
  if (s.lastMessage !== "File Doesn't Exist: nope.lvl" || !s.statusText.includes("File Doesn't Exist: nope.lvl")) {
    throw new Error(`a failed load: "${s.statusText}"`);
  }
  await press(page, LOAD('where.lvl'));
  await wait('the load', (now) => !now.unsaved && now.levelName === 'where.lvl' && now.lastMessage === '');
  console.log('ok: the status line follows moves, the brush, a scroll, a save, a failed load and a load');
}

// Every way the editor ends with the level unsaved keeps it as recovered-N.lvl, the grid's
// bytes; a level the folder holds already is not kept again.
async function unsavedWork(browser, page, site) {
  await page.goto(site);
  await startEditor(page);
  await folderSettled(page);
  await whereYouAre(page);
  const kept = [];
  // The name the next level kept takes: the lowest free (a load over the unsaved brick in
  // the status line's session kept one already).
  const free = (on) =>
    on.evaluate(() => {
      let n = 1;
      while (window.brickyard.folder().exists('recovered-' + n + '.lvl')) ++n;
      return 'recovered-' + n + '.lvl';
    });
  async function expectKept(on, name, want, how) {
    await waitFor(on, `${name} after ${how}`, (s) => s.started && s.recovered.includes(name));
    await folderSettled(on);
    const bytes = await folderFile(on, name);
    if (!bytes || !bytes.equals(want)) throw new Error(`${how}: ${name} is not the level that was on screen`);
    const row = await on.$(`#folder [data-name="${name}"].recovered`);
    if (!row || !(await text(on, '#message')).includes(name)) throw new Error(`${how}: ${name} is not named and shown`);
    kept.push(how);
  }
  // Each change leaves another level (a brick further right each time).
  let changes = 0;
  const change = async (on) => {
    await press(on, [...Array(++changes).fill('ArrowRight'), {text: '+'}, ' ']);
    await waitFor(on, 'an unsaved change', (s) => s.unsaved);
    return grid(on);
  };

  let want = await change(page);
  const name1 = await free(page);
  await press(page, ['Escape']);
  await expectKept(page, name1, want, 'Esc');
  await page.click('#again');
  await startEditor(page);
  want = await change(page);
  const name2 = await free(page);
  await page.click('#restart');
  await expectKept(page, name2, want, 'a restart');
  await startEditor(page);
  want = await change(page);
  const name3 = await free(page);
  await page.reload();
  await expectKept(page, name3, want, 'a reload');
  await startEditor(page);
  // A tab closed (or killed) a second after the change, with no chance to ask.
  want = await change(page);
  const name4 = await free(page);
  await sleep(1100);
  await page.close();
  const next = await browser.newPage();
  next.on('dialog', (dialog) => dialog.accept());
  await next.goto(site);
  await expectKept(next, name4, want, 'a closed tab');
  await startEditor(next);
  // Unsaved, but the same as a level saved earlier: not kept again.
  await press(next, [...LOAD('where.lvl'), {text: '+'}, ' ', ...SAVE_AS('twin.lvl'), ...LOAD('where.lvl'), ' ']);
  await waitFor(next, 'the twin unsaved', (s) => s.unsaved && s.levelName === 'where.lvl');
  const before = (await status(next)).recovered.length;
  await press(next, ['Escape']);
  await next.waitForFunction(() =>
    /same as twin\.lvl.*not kept again/i.test(document.getElementById('message').textContent),
  );
  if ((await status(next)).recovered.length !== before) throw new Error('a level the folder holds was kept again');
  console.log(
    `ok: an unsaved level is kept as recovered-N.lvl, byte for byte, after ${kept.join(', ')}; ` +
      'one the folder holds already is not kept again',
  );
  return next;
}

// ---- Chromium: the page at a phone's width, and by keyboard ----

// Nothing wider than a 390-pixel window, and every control and link reachable by Tab: the walk goes
// once up to the editor's screen and once from the panel's heading on.
async function layout(page, site) {
  await page.setViewport({width: 390, height: 844});
  await page.goto(site);
  await startEditor(page);
  await folderSettled(page);
  const wide = await page.evaluate(() => {
    const limit = document.documentElement.clientWidth;
    const over = [];
    for (const element of document.querySelectorAll('body *')) {
      const box = element.getBoundingClientRect();
      if (box.width > 0 && (box.right > limit + 0.5 || box.left < -0.5)) {
        over.push(
          `${element.tagName.toLowerCase()}${element.id ? '#' + element.id : ''}.${element.className}: ` +
            `${Math.round(box.left)}..${Math.round(box.right)}`,
        );
      }
    }
    if (document.documentElement.scrollWidth > limit)
      over.push(`the page is ${document.documentElement.scrollWidth} wide`);
    return over;
  });
  if (wide.length > 0) throw new Error(`at 390 px, beyond the window: ${wide.slice(0, 5).join('; ')}`);
  const controls = await page.evaluate(() => {
    const all = /** @type {HTMLElement[]} */ ([
      ...document.querySelectorAll('a[href], button, input, summary, #screen'),
    ]);
    for (const [i, element] of all.entries()) {
      element.dataset.tabTest = String(i);
    }
    const marked = /** @type {(HTMLElement & {disabled?: boolean})[]} */ ([
      ...document.querySelectorAll('[data-tab-test]'),
    ]);
    return marked
      .filter((e) => !e.disabled && (e.offsetParent !== null || e.id === 'add-files') && !e.closest('[hidden]'))
      .map((e) => e.dataset.tabTest);
  });
  const reached = new Set();
  async function walk(start) {
    await page.evaluate((selector) => {
      const from = document.querySelector(selector);
      from.setAttribute('tabindex', '-1');
      from.focus();
    }, start);
    for (let i = 0; i < 300; ++i) {
      await page.keyboard.press('Tab');
      const at = await page.evaluate(
        () => document.activeElement instanceof HTMLElement && document.activeElement.dataset.tabTest,
      );
      if (at === undefined || reached.has(at)) return;
      reached.add(at);
      if (await page.evaluate(() => document.activeElement.id === 'screen')) return;
    }
  }
  await walk('#top h1');
  await walk('#library-title');
  const missed = controls.filter((id) => !reached.has(id));
  if (missed.length > 0) {
    const names = await page.evaluate(
      (ids) =>
        ids.map((id) => {
          const e = document.querySelector(`[data-tab-test="${id}"]`);
          return e.id || e.getAttribute('aria-label') || e.textContent.trim();
        }),
      missed,
    );
    throw new Error(`not reachable by Tab: ${names.join(', ')}`);
  }
  await page.setViewport({width: 1000, height: 1200});
  console.log(`ok: at 390 px nothing is wider than the window; all ${controls.length} controls are reached by Tab`);
}

// ---- Chromium: an empty library, and bricks added to the end of Bricks.lst ----

async function clickMessageButton(page, label) {
  const buttons = await page.$$('#message button');
  for (const button of buttons) {
    if ((await button.evaluate((b) => b.textContent)) === label) return button.click();
  }
  throw new Error(`the message line offers no "${label}": "${await text(page, '#message')}"`);
}

async function emptyLibrary(page) {
  await page.click('#new-library');
  await page.waitForFunction(() => /Start an empty library\?/.test(document.getElementById('message').textContent));
  const levels = (await status(page)).folder
    .filter((f) => f.kind === 'level')
    .map((f) => f.name)
    .sort();
  await clickMessageButton(page, 'Empty the library');
  await page.waitForFunction(() => /The library is empty/.test(document.getElementById('message').textContent));
  let s = await waitFor(
    page,
    'the bricks gone',
    (now) =>
      now.reportedChanges === now.folderChanges && !now.folder.some((f) => f.kind === 'brick' || f.kind === 'tall'),
    5000,
  ).catch(() => status(page));
  const bricks = s.folder.filter((f) => f.kind === 'brick' || f.kind === 'tall');
  const list = await folderFile(page, 'Bricks.lst');
  const kept = s.folder
    .filter((f) => f.kind === 'level')
    .map((f) => f.name)
    .sort();
  if (
    bricks.length !== 0 ||
    !list ||
    list.length !== 0 ||
    kept.join() !== levels.join() ||
    !/^0 bricks/.test(await text(page, '#check-summary'))
  ) {
    throw new Error(
      `an empty library: ${bricks.length} bricks left, Bricks.lst ${list && list.length} bytes, ` +
        `levels ${kept.join(', ')} (were ${levels.join(', ')}), "${await text(page, '#check-summary')}"`,
    );
  }
  // Two bricks added, then appended to the list in the order added.
  const input = await page.$('#add-files');
  const one = path.join(args.expected, 'library', 'grey-8.bmp'),
    two = path.join(args.expected, 'library', 'pillar.bmp');
  await messageAfter(page, () => input.uploadFile(one, two));
  await clickMessageButton(page, 'Add them to Bricks.lst');
  await page.waitForFunction(() => /Bricks\.lst now ends with/.test(document.getElementById('message').textContent));
  s = await waitFor(page, 'the library check of two bricks', (now) => /^2 bricks/.test(now.checkSummary), 5000).catch(
    () => status(page),
  );
  const appended = (await folderFile(page, 'Bricks.lst')).toString('latin1');
  if (appended !== 'grey-8.bmp\r\npillar.bmp\r\n' || !/^2 bricks/.test(s.checkSummary)) {
    throw new Error(`bricks added to Bricks.lst: ${JSON.stringify(appended)}, "${s.checkSummary}"`);
  }
  console.log('ok: an empty library keeps the levels; added bricks go to the end of Bricks.lst when asked');
}

// A name no file answers and bricks beyond the pixel store, in the library: the missing one
// marked with the editor's blank brick, the ones that do not fit marked with no picture.
async function libraryMarks(page) {
  await page.evaluate(async () => {
    const folder = window.brickyard.folder();
    const brick = folder.read('grey-8.bmp');
    let list = 'grey-8.bmp\r\nnosuch.bmp\r\n';
    for (let i = 0; i < 128; ++i) {
      await folder.write(`n${i}.bmp`, brick);
      list += `n${i}.bmp\r\n`;
    }
    await folder.write('Bricks.lst', new TextEncoder().encode(list));
  });
  await folderSettled(page);
  const rows = await page.$$eval('#folder [data-code]', (all) =>
    all.map((row) => {
      const canvas = row.querySelector('canvas.brick');
      const mark = row.classList.contains('missing') ? 'missing' : row.classList.contains('unfit') ? 'unfit' : '';
      return `${row.dataset.code}:${mark}:${canvas ? canvas.height : 'none'}`;
    }),
  );
  const want = Array.from(
    {length: 130},
    (_, i) => `${i + 1}:${i === 1 ? 'missing' : i >= 128 ? 'unfit' : ''}:` + `${i >= 128 ? 'none' : 16}`,
  );
  if (rows.join(' ') !== want.join(' ')) throw new Error(`the library's marks: ${rows.join(' ')}`);
  const unfit = await text(page, '#folder [data-code="129"] .what');
  if (!/does not fit: the pixel store has 0 bytes left/.test(unfit)) throw new Error(`code 129 says "${unfit}"`);
  console.log('ok: a missing brick shows the editor\'s blank brick, bricks that do not fit are marked "no room"');
}

// The one rule for a file's name as the page applies it, against the table of cases that the
// C++ test reads too (tests/data/file_name_cases.tsv); a case is written with \xHH bytes and
// {N*TEXT} repeats.
function caseBytes(written) {
  const bytes = [];
  const one = (at) => {
    if (written.startsWith('\\x', at)) return [[parseInt(written.slice(at + 2, at + 4), 16)], at + 4];
    if (written.startsWith('\\\\', at)) return [[0x5c], at + 2];
    const point = written.codePointAt(at);
    return [[...Buffer.from(String.fromCodePoint(point))], at + String.fromCodePoint(point).length];
  };
  for (let at = 0; at < written.length;) {
    const repeat = /^\{(\d+)\*([^}]+)\}/.exec(written.slice(at));
    if (repeat) {
      const unit = caseBytes(repeat[2]);
      for (let i = 0; i < Number(repeat[1]); ++i) bytes.push(...unit);
      at += repeat[0].length;
      continue;
    }
    const [got, next] = one(at);
    bytes.push(...got);
    at = next;
  }
  return bytes;
}

async function nameTable(engine, page) {
  const table = path.join(args.fixtures, '..', '..', 'data', 'file_name_cases.tsv');
  const rows = fs
    .readFileSync(table, 'utf8')
    .split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => line.split('\t'));
  const wrong = [];
  for (const row of rows) {
    const names = row[0] === 'name' ? [caseBytes(row[1])] : [caseBytes(row[1]), caseBytes(row[2])];
    const verdicts = await page.evaluate(
      (lists) => window.brickyardNameRule(lists.map((bytes) => new Uint8Array(bytes))),
      names,
    );
    const have =
      row[0] === 'name'
        ? verdicts[0].keyword === 'taken'
          ? 'taken'
          : `refused ${verdicts[0].keyword}`
        : verdicts[1].earlier === 0
          ? 'same'
          : 'different';
    const want = row[0] === 'name' ? (row[2] === 'taken' ? 'taken' : `refused ${row[3]}`) : row[3];
    if (have !== want) wrong.push(`${row.slice(1).join(' / ')}: ${have}, not ${want}`);
  }
  if (wrong.length > 0) throw new Error(`${engine}: the name rule differs from the table: ${wrong.join('; ')}`);
  console.log(`ok: ${engine} applies the name rule as the table of ${rows.length} cases says`);
}

async function launch(engine) {
  if (engine === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: args.firefox,
      headless: true,
      extraPrefsFirefox: {'browser.download.dir': args.expected},
    });
  }
  return puppeteer.launch({executablePath: args.chromium, headless: true, args: CHROMIUM_ARGS});
}

const server = await serve(args.site);
const site = `http://127.0.0.1:${server.address().port}/`;
let failed = false;
for (const engine of ['chromium', 'firefox'].filter((e) => !args.only || args.only === e)) {
  const started = Date.now();
  let browser = null;
  try {
    browser = await launch(engine);
    const page = await browser.newPage();
    // A violation of the page's Content-Security-Policy is an error the page reports.
    await page.evaluateOnNewDocument(() => {
      document.addEventListener('securitypolicyviolation', (event) => {
        console.error(`Content-Security-Policy: ${event.violatedDirective} refused ${event.blockedURI}`);
      });
    });
    await page.setViewport({width: 1000, height: 1200});
    const problems = [];
    // Every question is answered yes: a restart or a switch of folders, and the browser's
    // "leave this page?" while a level is unsaved.
    page.on('dialog', (dialog) => dialog.accept());
    page.on('pageerror', (error) => problems.push(String(error)));
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(message.text());
    });
    await singleFile(engine, page);
    await nameTable(engine, page);
    await pictures(engine, page);
    if (engine === 'firefox') {
      await noDiskFolder(engine, page);
    } else {
      await diskFolder(page, site);
      const next = await unsavedWork(browser, page, site);
      await layout(next, site);
      await emptyLibrary(next);
      await libraryMarks(next);
    }
    if (problems.length > 0) throw new Error(`the page reported errors:\n${problems.join('\n')}`);
    console.log(`ok: ${engine} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } catch (error) {
    failed = true;
    console.error(`FAIL: ${engine}: ${error.message}`);
  } finally {
    if (browser) await browser.close();
  }
}
server.close();
process.exit(failed ? 1 : 0);

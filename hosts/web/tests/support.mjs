// @ts-check
// What the browser tests share: their arguments, the page's status and the waits on it,
// Chromium's flags, keys typed a few at a time, the PNG fixtures' refusals.
import fs from 'node:fs';
import path from 'node:path';

/**
 * The command line's --name value pairs, each of `required` present.
 * @param {string[]} required
 * @param {Record<string, string>} [defaults]
 * @returns {Record<string, string>}
 */
export function parseArgs(required, defaults = {}) {
  const args = {...defaults};
  for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
  for (const name of required) {
    if (!args[name]) throw new Error(`missing --${name}`);
  }
  return args;
}

// The intro's frames: the editor is up once more than these have been presented.
export const INTRO_FRAMES = 31;

// Chromium as every test launches it; no sandbox, which Chromium refuses to run as root.
export const CHROMIUM_ARGS = [
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-sandbox',
];

/** @param {number} ms */
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * The page's status; during a reload, that of a page that has not started.
 * @param {{evaluate: Function}} page a Playwright or puppeteer page
 * @returns {Promise<Record<string, any>>}
 */
export async function status(page) {
  try {
    return await page.evaluate(() => ({...window.brickyardStatus}));
  } catch {
    return {started: false};
  }
}

/**
 * Polls the page's status until `test` holds; after `timeoutMs` throws, naming `what` and,
 * where `statusChars` is not 0, that many characters of the status (without the `hide` fields).
 * @param {{evaluate: Function}} page
 * @param {string} what
 * @param {(s: Record<string, any>) => any} test
 * @param {{timeoutMs?: number, pollMs?: number, statusChars?: number, hide?: string[]}} [options]
 */
export async function waitUntil(page, what, test, {timeoutMs = 30000, pollMs = 20, statusChars = 0, hide = []} = {}) {
  const start = Date.now();
  for (;;) {
    const now = await status(page);
    if (now && test(now)) return now;
    if (Date.now() - start > timeoutMs) {
      if (statusChars === 0) throw new Error(`timed out waiting for ${what}`);
      const shown = {...now};
      for (const name of hide) delete shown[name];
      throw new Error(`timed out waiting for ${what}; page status ${JSON.stringify(shown).slice(0, statusChars)}`);
    }
    await sleep(pollMs);
  }
}

/**
 * A test's waits: `waitFor` with its default timeout and poll, and the waits built on it.
 * @param {{timeoutMs: number, pollMs?: number, statusChars?: number, hide?: string[], settleLabel?: string}} options
 */
export function pageWaits({
  timeoutMs,
  pollMs = 20,
  statusChars = 0,
  hide = [],
  settleLabel = 'two more presentations',
}) {
  /**
   * @param {{evaluate: Function}} page
   * @param {string} what
   * @param {(s: Record<string, any>) => any} test
   */
  const waitFor = (page, what, test, ms = timeoutMs) =>
    waitUntil(page, what, test, {timeoutMs: ms, pollMs, statusChars, hide});
  return {
    waitFor,
    /** @param {{evaluate: Function}} page */
    startEditor: (page) => waitFor(page, 'the intro to end', (s) => s.started && s.presentations > INTRO_FRAMES + 1),
    // The folder panel and the library report have caught up with the folder.
    /** @param {{evaluate: Function}} page */
    folderSettled: (page) =>
      waitFor(
        page,
        'the folder panel',
        (s) => s.started && s.folderChanges > 0 && s.reportedChanges === s.folderChanges,
      ),
    // The editor has taken every key and presented the outcome: the canvas shows the
    // picture of a presentation that started after the last key was read.
    /** @param {{evaluate: Function}} page */
    settle: async (page) => {
      const idle = await waitFor(page, 'the editor to take the keys', (s) => s.keysWaiting === 0);
      await waitFor(page, settleLabel, (s) => s.presentations >= idle.presentations + 3);
    },
  };
}

/**
 * Keys typed into the screen on a puppeteer page, names ('Shift+F1' holds Shift) or {text},
 * a few at a time: the keyboard buffer holds 15 keystrokes. Then the editor has taken them.
 * @param {import('puppeteer-core').Page} page
 * @param {any[]} keys
 */
export async function pressInBatches(page, keys) {
  const waitFor = (/** @type {string} */ what, /** @type {(s: any) => any} */ test) =>
    waitUntil(page, what, test, {pollMs: 25});
  await page.focus('#screen');
  for (const [i, key] of keys.entries()) {
    if (i % 8 === 7) await waitFor('the keys', (s) => s.keysWaiting === 0);
    if (key.text !== undefined) await page.keyboard.type(key.text);
    else if (key.startsWith('Shift+')) {
      await page.keyboard.down('Shift');
      await page.keyboard.press(key.slice(6));
      await page.keyboard.up('Shift');
    } else await page.keyboard.press(key);
  }
  await waitFor('the keys', (s) => s.keysWaiting === 0);
  await sleep(300);
}

/**
 * The PNG fixtures the level tool refuses, name -> its reason (expected/refused.txt).
 * @param {string} dir tests/fixtures/png
 * @returns {Record<string, string>}
 */
export function pngRefusals(dir) {
  return Object.fromEntries(
    fs
      .readFileSync(path.join(dir, 'expected', 'refused.txt'), 'utf8')
      .split('\n')
      .filter((line) => line !== '')
      .map((line) => line.split(/: (.*)/s).slice(0, 2)),
  );
}

/**
 * The page's errors and console errors, gathered as they come.
 * @param {{on: Function}} page
 * @returns {string[]}
 */
export function collectProblems(page) {
  /** @type {string[]} */
  const problems = [];
  page.on('pageerror', (/** @type {any} */ error) => problems.push(String(error)));
  page.on('console', (/** @type {any} */ message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  return problems;
}

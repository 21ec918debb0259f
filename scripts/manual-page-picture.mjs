// The browser quick start's picture, before its labels: the served page at 1280 x 800 in
// Chromium, the designer's brick added as a PNG and put in Bricks.lst, the editor restarted, a
// row of the brick placed and the save prompt open. Writes the screenshot and, as JSON, where
// the parts the labels name are on it, read from the page itself.
//   node scripts/manual-page-picture.mjs --web DIR --chromium PATH --png BRICK.png --out SHOT.png
// scripts/manual-pictures runs it (with puppeteer-core from hosts/web/tests, after npm ci there).
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const tests = path.join(here, '..', 'hosts', 'web', 'tests');
const puppeteer = createRequire(path.join(tests, 'package.json'))('puppeteer-core');
const {serve} = await import(path.join(tests, 'serve.mjs'));
const {parseArgs, pressInBatches, sleep, waitUntil} = await import(path.join(tests, 'support.mjs'));

const args = parseArgs(['web', 'chromium', 'png', 'out']);
const waitFor = (page, what, test, timeoutMs = 30000) => waitUntil(page, what, test, {timeoutMs, pollMs: 25});
const started = (page) => waitFor(page, 'the editor', (s) => s.started && s.presentations > 40);
async function messageButton(page, label) {
  await page.waitForFunction((wanted) => Array.from(document.querySelectorAll('#message button'))
    .some((b) => b.textContent === wanted), {timeout: 30000}, label);
  await page.evaluate((wanted) => Array.from(document.querySelectorAll('#message button'))
    .find((b) => b.textContent === wanted).click(), label);
}

const server = await serve(args.web);
const browser = await puppeteer.launch({executablePath: args.chromium, headless: true,
                                        args: ['--disable-gpu', '--no-first-run', '--no-sandbox']});
try {
  const page = await browser.newPage();
  page.on('dialog', (dialog) => dialog.accept());
  await page.setViewport({width: 1280, height: 800});
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await started(page);
  await page.evaluate(() => { document.getElementById('close-help').click(); });
  // The quick start's steps: the PNG added, put in Bricks.lst, the editor restarted.
  await (await page.$('#add-files')).uploadFile(path.resolve(args.png));
  await messageButton(page, 'Add it to Bricks.lst');
  const restarts = (await page.evaluate(() => window.brickyardStatus.restarts));
  await messageButton(page, 'Restart the editor');
  await waitFor(page, 'the next run', (s) => s.restarts === restarts + 1);
  await started(page);
  const keys = [];
  for (let i = 0; i < 23; ++i) keys.push({text: '+'});
  keys.push('ArrowDown', 'ArrowDown', 'ArrowRight', 'ArrowRight');
  for (let i = 0; i < 14; ++i) keys.push(' ', 'ArrowRight');
  keys.push('ArrowDown', 'ArrowDown', 'Shift+F1', {text: 'first.lvl'});
  await pressInBatches(page, keys);
  await page.evaluate(() => window.scrollTo(0, 0));
  await sleep(500);
  await page.screenshot({path: args.out});
  // Where the parts are: the canvas's own 640 x 480 scaled into its box.
  const parts = await page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return {x: Math.round(r.left), y: Math.round(r.top), w: Math.round(r.width), h: Math.round(r.height)};
    };
    const byText = (text) => Array.from(document.querySelectorAll('button, label'))
      .find((e) => e.textContent.trim() === text && e.offsetParent !== null);
    const canvas = document.getElementById('screen');
    return {canvas: box(canvas), status: box(document.getElementById('status')),
            storage: box(document.getElementById('storage')), add: box(byText('Add files…')),
            restart: box(byText('Restart the editor')), download: box(byText('Download all'))};
  });
  fs.writeFileSync(args.out.replace(/\.png$/, '.json'), JSON.stringify(parts));
} finally {
  await browser.close();
  server.close();
}

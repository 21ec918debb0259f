// The page at rest: the share of a core that Chromium's renderer spends on the page in
// the editor with no input, against a bare page that only runs a requestAnimationFrame
// loop, both measured with the DevTools protocol's TaskDuration over the same span.
//
// node rest_bench.mjs --web DIR --chromium PATH [--seconds 10]
// Prints one line of JSON: {"page": share, "bare": share, "ratio": page / bare}.
import {chromium} from 'playwright-core';
import {serve} from './serve.mjs';
import {CHROMIUM_ARGS, parseArgs} from './support.mjs';

const args = parseArgs(['web', 'chromium'], {seconds: '10'});
const seconds = Number(args.seconds);

const BARE = `<!doctype html><html><head><meta charset="utf-8"><title>bare</title></head><body>
<script>window.frames_ = 0; (function tick() { window.frames_++; requestAnimationFrame(tick); })();</script>
</body></html>`;

async function share(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable', {timeDomain: 'threadTicks'});
  const metric = async () => {
    const {metrics} = await session.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const startTask = await metric();
  const start = process.hrtime.bigint();
  await page.waitForTimeout(seconds * 1000);
  const task = (await metric()) - startTask;
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  return task / wall;
}

const server = await serve(args.web, {'/bare.html': BARE});
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: args.chromium,
  headless: true,
  args: CHROMIUM_ARGS,
});
try {
  const context = await browser.newContext();
  const bare = await context.newPage();
  await bare.goto(`${base}/bare.html`);
  await bare.waitForFunction(() => window.frames_ > 10);
  const bareShare = await share(bare);
  await bare.close();

  const page = await context.newPage();
  await page.goto(`${base}/`);
  // The intro over, the editor waits for keys.
  await page.waitForFunction(() => window.brickyardStatus && window.brickyardStatus.presentations > 40, null, {
    timeout: 60000,
  });
  await page.waitForTimeout(1000);
  const pageShare = await share(page);
  console.log(JSON.stringify({page: pageShare, bare: bareShare, ratio: pageShare / bareShare}));
} finally {
  await browser.close();
  server.close();
}

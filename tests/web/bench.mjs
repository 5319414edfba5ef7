// The page's benchmark; it records, it judges nothing:
//   - a tick in the page beside a tick of the native build, in turns in one run (goal: the page's
//     whole tick, its frame put on the canvas included, within 2 x the native tick). Both play the
//     same game: two fish left alone in a new game with seed 1, its ticks 301 to 900 (the first
//     300 warm up). The native tick (tick_bench.cpp) draws into memory; the page's also puts each
//     frame's changed rows on its canvas.
//   - the first frame after navigation, from a server on the loopback (goal: 300 ms at most): the
//     time from the start of navigation to the first picture put on a canvas.
//   - the first frame after navigation from the worker's cache, with the server stopped (goal:
//     300 ms at most).
//   - touch to the record: how many ticks after a touch on the blow button its record holds it
//     (goal: the tick after the touch).
//   - the whole site gzipped, icons, manifest and worker included (goal: 200 KB at most).
//
//   KURPO_SITE=build/web/site KURPO_TICK_BENCH=build/tests/kurpo_web_tick_bench \
//     node tests/web/bench.mjs [ROUNDS]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import * as h from './harness.mjs';

const kWarmUp = 300;
const kTicks = 600;
const kBlock = 100;
const rounds = Number(process.argv[2] || 3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function nativeTick() {
  const out = execFileSync(h.setting('KURPO_TICK_BENCH'), [
    '--benchmark_format=json', '--benchmark_min_time=0.5', `--benchmark_filter=/${kWarmUp}/${kTicks}$`,
  ]);
  const run = JSON.parse(out.toString()).benchmarks[0];
  return run.us_per_tick;
}

// Microseconds per tick in the page, muted: the whole tick as the page runs it, and the same number
// of ticks paused, which present the frame (under the pause sign) and do nothing else. The tick
// itself, its rules, drawing and canvas, is timed inside the program (the page's own clock is too
// coarse for a tick of some microseconds): kurpo.tickMilliseconds. Seen from the test, each call
// of kurpo.tick also pays for the page's turns and the test's own messages. Running and paused
// ticks take turns in blocks of 100, so that a machine busy with other work weighs on both alike.
async function pageTick(browser, url) {
  const page = await h.openPage(browser, `${url}?test&seed=1`);
  await h.startGame(page, 2);
  // Muted: the sounds' Web Audio calls are no part of the rules and drawing.
  await page.keyboard.press('KeyM');
  await page.evaluate((n) => window.kurpo.tick(n), kWarmUp);
  const timed = (n) => page.evaluate(async (n) => {
    const start = performance.now();
    await window.kurpo.tick(n);
    return (performance.now() - start) * 1000;
  }, n);
  const ticking = () => page.evaluate(() => window.kurpo.tickMilliseconds);
  let whole = 0;
  let presenting = 0;
  let game = 0;
  for (let done = 0; done < kTicks; done += kBlock) {
    const before = await ticking();
    whole += await timed(kBlock);
    game += (await ticking() - before) * 1000;
    await page.keyboard.press('Space');
    presenting += await timed(kBlock);
    await page.keyboard.press('Space');
  }
  const isolated = await page.evaluate(() => window.crossOriginIsolated);
  await page.close();
  return { whole: whole / kTicks, presenting: presenting / kTicks, game: game / kTicks, isolated };
}

function recordFirstFrame() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (window.testFirstFrame === undefined) window.testFirstFrame = performance.now();
    return put.apply(this, args);
  };
}

async function firstFrame(browser, url) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  await page.evaluateOnNewDocument(recordFirstFrame);
  await page.goto(url);
  await page.waitForFunction(() => window.testFirstFrame !== undefined);
  const milliseconds = await page.evaluate(() => window.testFirstFrame);
  await page.close();
  return milliseconds;
}

// With the page's worker ready, the server is stopped and the page reloaded, several times.
async function firstFramesOffline(site) {
  const server = await h.serve(site);
  const chromium = await h.launch();
  try {
    const page = await chromium.browser.newPage();
    await page.evaluateOnNewDocument(recordFirstFrame);
    await page.goto(server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await server.close();
    const frames = [];
    for (let i = 0; i < 5; ++i) {
      await page.reload();
      await page.waitForFunction(() => window.testFirstFrame !== undefined);
      frames.push(await page.evaluate(() => window.testFirstFrame));
    }
    return frames;
  } finally {
    await chromium.close();
  }
}

// In a test page on a touch screen: a tap on blow between ticks, and the tick whose record first
// holds it, counted from the last tick before the tap.
async function touchToRecord(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true });
  await page.goto(`${url}?test&seed=1`);
  await page.waitForFunction(() => window.kurpo !== undefined);
  await page.evaluate(() => window.kurpo.idle());
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('game').hidden, { timeout: 5000 });
  await page.evaluate(() => {
    const read = KurpoPage.controlsHeld;
    window.testHeldAt = null;
    KurpoPage.controlsHeld = (seat) => {
      const bits = read(seat);
      if (bits !== 0 && window.testHeldAt === null) window.testHeldAt = window.kurpo.ticks;
      return bits;
    };
  });
  await page.evaluate(() => window.kurpo.tick(3));
  const before = await page.evaluate(() => window.kurpo.ticks);
  const box = await (await page.$('#blow')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.evaluate(() => window.kurpo.tick(3));
  const at = await page.evaluate(() => window.testHeldAt);
  await page.close();
  return at === null ? null : at - before;
}

function siteGzipped(site) {
  let total = 0;
  const lines = [];
  for (const name of fs.readdirSync(site).sort()) {
    const file = path.join(site, name);
    if (!fs.statSync(file).isFile()) continue;
    const raw = fs.readFileSync(file);
    const packed = zlib.gzipSync(raw, { level: 9 }).length;
    total += packed;
    lines.push(`  ${name}: ${raw.length} bytes, ${packed} gzipped`);
  }
  return { total, lines };
}

const server = await h.serve(h.setting('KURPO_SITE'), { isolated: true });
const chromium = await h.launch();
try {
  console.log(`A tick, ${kTicks} ticks of two fish left alone (seed 1), in turns:`);
  const ratios = [];
  for (let round = 1; round <= rounds; ++round) {
    const native = nativeTick();
    const inPage = await pageTick(chromium.browser, server.url);
    ratios.push(inPage.game / native);
    console.log(`  round ${round}: native ${native.toFixed(1)} us; page ${inPage.game.toFixed(1)} us ` +
                `a whole tick, the canvas included (${(inPage.game / native).toFixed(2)} x native), ` +
                `${inPage.presenting.toFixed(1)} us a paused tick's call, ` +
                `${inPage.whole.toFixed(1)} us a running tick's call` +
                (inPage.isolated ? '' : ' (the page was not isolated: its clock has 100 us steps)'));
  }
  console.log(`  median page / native, the whole tick: ${median(ratios).toFixed(2)} ` +
              '(goal 2 at most)');

  const frames = [];
  for (let i = 0; i < 5; ++i) frames.push(await firstFrame(chromium.browser, server.url));
  console.log(`First frame after navigation: median ${median(frames).toFixed(0)} ms of ` +
              `${frames.map((ms) => ms.toFixed(0)).join(', ')} (goal 300 ms at most)`);

  const offline = await firstFramesOffline(h.setting('KURPO_SITE'));
  console.log(`First frame offline, from the worker's cache: median ${median(offline).toFixed(0)} ` +
              `ms of ${offline.map((ms) => ms.toFixed(0)).join(', ')} (goal 300 ms at most)`);

  const after = await touchToRecord(chromium.browser, server.url);
  console.log(`Touch to the record: ${after === null ? 'never' : `tick +${after}`} after the tap ` +
              '(goal: the tick after)');

  const size = siteGzipped(h.setting('KURPO_SITE'));
  console.log(`The site gzipped: ${(size.total / 1024).toFixed(1)} KB (goal 200 KB at most)`);
  for (const line of size.lines) console.log(line);
} finally {
  await chromium.close();
  await server.close();
}

// A desktop seat and a page seat play one game: the page hosts through a real kurpo-relay on
// 127.0.0.1, the desktop game joins it under a virtual X server (Xvfb) and records the game, each
// player steering with player 1's keys, and the page leaves with Esc Esc. Every frame the page
// showed is the frame of the desktop's recording played by kurpo-trace; the recording is the whole
// game, which kurpo-trace --replay finds the same to its end, and the desktop hears that player 1
// left and ends well.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';

import * as h from './harness.mjs';

for (const tool of ['Xvfb', 'xdotool']) {
  if (spawnSync('sh', ['-c', `command -v ${tool}`]).status !== 0) {
    console.log(`skipped: ${tool} is not installed`);
    process.exit(h.kSkipped);
  }
}

const site = h.useBrowser();
const stops = [];
after(() => Promise.all(stops.map((stop) => stop())));

const kSeed = '4242';
const kTicks = 40;
const kPatienceMs = 10000;
const kView = { width: 1280, height: 800 };
// The keys each record's bits stand for, bit 5 x player + control, in kurpo-trace's codes.
const kKeyOfBit = [89, 78, 71, 74, 90, 104, 98, 100, 102, 38];

// A process of the test's own, ended with the test if it has not ended by then.
function started(program, args, options) {
  const child = spawn(program, args, options);
  const ended = new Promise((resolve) => child.once('exit', (status) => resolve(status)));
  stops.push(() => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    return ended;
  });
  return { child, ended };
}

// A virtual X server on a free display; its name.
async function startXvfb() {
  const args = ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'];
  const xvfb = started('Xvfb', args, { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('Xvfb names no display')), kPatienceMs);
    let said = '';
    xvfb.child.stdio[3].on('data', (data) => {
      said += data;
      if (!said.includes('\n')) return;
      clearTimeout(timer);
      resolve(`:${said.trim()}`);
    });
  });
  return display;
}

// What the promise gives, or a failure once `milliseconds` have passed.
function within(milliseconds, promise, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} within ${milliseconds} ms`)), milliseconds);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// The recording's one game as a 2-player keys map, with its seed and its end.
function readRecording(text) {
  const lines = text.trim().split('\n');
  const game = /^game players 2 seed (\d+)$/.exec(lines[1]);
  assert.ok(game, `a game for two: ${lines[1]}`);
  const end = /^end (\d+) /.exec(lines[lines.length - 1]);
  assert.ok(end, `the game's end: ${lines[lines.length - 1]}`);
  const records = lines.slice(2, -1).map((hex) => parseInt(hex, 16));
  const keys = new Map();
  records.forEach((bits, n) => {
    const held = kKeyOfBit.filter((_, bit) => bits & (1 << bit));
    if (held.length > 0) keys.set(n + 1, held);
  });
  return { seed: game[1], records, keys, ticks: Number(end[1]) };
}

// Either machine hosts; both meet at the test's relay, the host first, so that neither steps back
// (a test page has no clock to come again by).
const kCases = [
  { name: 'a desktop seat joins a page that hosts', pageSeat: 1, code: 'DESK2PAG' },
  { name: 'a page seat joins a desktop that hosts', pageSeat: 2, code: 'PAGE2DSK' },
];

for (const run of kCases) {
  test(`${run.name}: one game, the page's frames the recording's`, async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kurpo-desktop-page-'));
    try {
      const r = await h.startRelay();
      stops.push(() => r.stop());
      const display = await startXvfb();
      const recording = path.join(dir, 'desktop.rec');
      const env = { ...process.env, DISPLAY: display, SDL_AUDIODRIVER: 'dummy' };
      let said = '';
      const startDesktop = (args) => {
        const desktop = started(h.setting('KURPO'), [...args, '--record', recording],
                                { env, stdio: ['ignore', 'pipe', 'pipe'] });
        desktop.child.stdout.on('data', (data) => { said += data; });
        desktop.child.stderr.on('data', (data) => { said += data; });
        return desktop;
      };
      const opened = new RegExp(`room ${run.code} opened`);
      let page;
      let desktop;
      if (run.pageSeat === 1) {
        page = await h.openPage(site.browser, `${site.url}?test&seed=${kSeed}&host&relay=` +
                                              `ws://127.0.0.1:${r.port}&room=${run.code}`,
                                { viewport: kView });
        await r.said(opened);
        desktop = startDesktop(['--join', r.room(run.code)]);
      } else {
        desktop = startDesktop(['--host', '--relay', `ws://127.0.0.1:${r.port}`,
                                '--room', run.code]);
        await r.said(opened);
        page = await h.openPage(site.browser, `${site.url}?test&join=${r.room(run.code)}`,
                                { viewport: kView });
      }
      await h.installPlayer(page);
      await page.waitForFunction(() => window.kurpo.playersInGame > 0, { timeout: kPatienceMs })
        .catch((error) => assert.fail(`${error.message}: the game does not start: ${said}`));
      const windowId = execFileSync('xdotool', ['search', '--sync', '--name', '^Kurpo$'],
                                    { env, timeout: kPatienceMs }).toString().trim().split('\n')[0];

      // The page's player holds left (G) from tick 3 to 20, the desktop's right (D) for a while
      // from tick 10, at whatever ticks its own clock samples.
      const base = await page.evaluate(() => window.kurpo.gameFrames);
      const hashes = [await page.evaluate(() => window.testFrameHash())];
      for (let t = 1; t <= kTicks; ++t) {
        if (t === 10) execFileSync('xdotool', ['keydown', '--window', windowId, 'd'], { env });
        if (t === 25) execFileSync('xdotool', ['keyup', '--window', windowId, 'd'], { env });
        const codes = t + 1 >= 3 && t + 1 <= 20 ? ['KeyG'] : [];
        await page.evaluate(async (codes) => {
          window.testHold(codes);
          await window.kurpo.tick(1);
        }, codes);
        await page.waitForFunction((goal) => window.kurpo.gameFrames >= goal,
                                   { timeout: kPatienceMs }, base + t)
          .catch((error) => assert.fail(`${error.message}: no frame of tick ${t}: ${said}`));
        hashes.push(await page.evaluate(() => window.testFrameHash()));
      }

      // Esc Esc leaves from the pause the first Esc asks for, which needs a tick or two more.
      await page.evaluate(() => window.testHold([]));
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');
      const until = Date.now() + kPatienceMs;
      while (Date.now() < until &&
             !(await page.evaluate(() => document.body.classList.contains('ended')))) {
        await page.evaluate(() => { window.kurpo.tick(1); });
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      assert.match(await page.$eval('body', (body) => body.textContent), /Thanks for playing/);
      assert.equal(await within(kPatienceMs, desktop.ended, 'the desktop ends'), 0, said);
      assert.match(said, new RegExp(`^kurpo: player ${run.pageSeat} left the game$`, 'm'));

      const game = readRecording(fs.readFileSync(recording, 'utf8'));
      if (run.pageSeat === 1) assert.equal(game.seed, kSeed, 'the host\'s game');
      assert.ok(game.ticks >= kTicks && game.ticks <= kTicks + 3,
                `the desktop played ${game.ticks} ticks, the page ${kTicks} and the pause's`);
      // Each steered its own fish: bit 5 x player + control, left 2 and right 3.
      const pagePlayer = run.pageSeat - 1;
      assert.equal(game.records[2], 1 << (5 * pagePlayer + 2), 'the page steered its fish left');
      assert.ok(game.records.some((bits) => (bits & (1 << (5 * (1 - pagePlayer) + 3))) !== 0),
                'the desktop steered its fish right');
      const replay = spawnSync(h.setting('KURPO_TRACE'), ['--replay', recording],
                               { timeout: 60000 });
      assert.match(replay.stderr.toString(), /game 1 of 1, \d+ ticks: the world agrees with the/);

      const keysFile = path.join(dir, 'keys');
      h.writeKeys(keysFile, game.keys);
      const want = h.traceHashes(['--players', '2', '--seed', game.seed, '--keys', keysFile],
                                 kTicks);
      const off = want.findIndex((hash, t) => hashes[t] !== hash);
      assert.equal(off, -1, `the page's frame of tick ${off} is not the recording's`);
      assert.deepEqual(page.errors, []);
      await page.close();
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

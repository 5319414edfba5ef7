// A game on two machines with one seat in the page: the page hosts through a real kurpo-relay on
// 127.0.0.1 (?host&relay=) or joins its room (?join=), and a kurpo-trace seat plays the other seat.
// On a desktop-sized page the page's player holds keys, on a phone the touch controls, its pause
// button and its sign's button to play on; every frame the page shows is the frame of the one
// process that plays both seats' keys merged, and the kurpo-trace seat prints that process's
// lines. The page's test mode gives its ticks one at a time, as fast as both seats' records come.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';

import * as h from './harness.mjs';

const site = h.useBrowser();
const relays = [];
after(() => Promise.all(relays.map((r) => r.stop())));

const kSeed = '20261220';
const kTicks = 120;
const kPatienceMs = 10000;
const kDesktop = { width: 1280, height: 800 };
const kPhone = { width: 390, height: 844, isMobile: true, hasTouch: true };

// Player 2's keys and player 1's for the same controls: a seat's keys are written in player 1's.
const kAsPlayerOne = new Map([[104, 89], [98, 78], [100, 71], [102, 74], [38, 90]]);
const kAsPlayerTwo = new Map([...kAsPlayerOne].map(([two, one]) => [one, two]));

// The keys of one seat of a 2-player keys map, in player 1's codes.
function seatKeys(keys, seat) {
  const mine = new Map();
  for (const [tick, held] of keys) {
    const codes = seat === 1 ? held.filter((key) => !kAsPlayerOne.has(key))
                             : held.filter((key) => kAsPlayerOne.has(key))
                                 .map((key) => kAsPlayerOne.get(key));
    if (codes.length > 0) mine.set(tick, codes);
  }
  return mine;
}

// Both seats' keys, each in player 1's codes, as one 2-player keys map.
function merged(host, guest) {
  const keys = new Map();
  for (const [tick, held] of host) keys.set(tick, [...held]);
  for (const [tick, held] of guest)
    keys.set(tick, [...(keys.get(tick) || []), ...held.map((key) => kAsPlayerTwo.get(key))]);
  return keys;
}

function keysFile(dir, name, keys) {
  const file = path.join(dir, name);
  h.writeKeys(file, keys);
  return file;
}

// The kurpo-trace seat: its lines on stdout and its status once it ends.
function traceSeat(url, seat, keys) {
  const args = ['--net', url, '--seat', String(seat), '--ticks', String(kTicks), '--keys', keys];
  if (seat === 1) args.push('--seed', kSeed);
  const child = spawn(h.setting('KURPO_TRACE'), args, { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.on('data', (data) => { out += data; });
  const ended = new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill();
      reject(new Error('the kurpo-trace seat did not end'));
    }, 60000);
    child.once('exit', (status) => {
      clearTimeout(timer);
      resolve({ status, lines: out.trim().split('\n') });
    });
  });
  return { ended, kill: () => child.kill() };
}

async function netPage(view, query) {
  const page = await h.openPage(site.browser, `${site.url}?test&${query}`, { viewport: view });
  await h.installPlayer(page);
  page.cdp = await page.createCDPSession();
  // Holds the keys, asks for one tick, and waits, bounded, for the game's frame `frames`; its
  // hash, or null when it does not come.
  await page.evaluate(() => {
    window.testNetTick = async (codes, frames, milliseconds) => {
      window.testHold(codes);
      await window.kurpo.tick(1);
      const until = performance.now() + milliseconds;
      while (window.kurpo.gameFrames < frames && performance.now() < until)
        await new Promise((resolve) => setTimeout(resolve, 1));
      return window.kurpo.gameFrames >= frames ? window.testFrameHash() : null;
    };
  });
  return page;
}

const { boxOf, fingers } = h;

// The phone's player, ticks by the tick their controls play at: the pad's direction in player 1's
// keys, a tap on blow, and a pause by the button on the screen after the frame of tick 40, which
// falls before tick 42 and goes on by the sign's button to play on.
const kTouchPlan = [
  { from: 2, to: 20, pad: [74] }, { from: 21, to: 35, pad: [89, 71] }, { at: 37, blow: true },
  { from: 44, to: 70, pad: [78] }, { at: 75, blow: true }, { from: 80, to: 100, pad: [71] },
];
const kPauseAfter = 40;

function touchKeys() {
  const keys = new Map();
  const add = (tick, codes) => keys.set(tick, [...(keys.get(tick) || []), ...codes]);
  for (const step of kTouchPlan) {
    if (step.blow) add(step.at, [90]);
    for (let t = step.from; t <= step.to; ++t) add(t, step.pad);
  }
  return keys;
}

// Where a finger on the pad holds these keys of player 1's.
function padPoint(pad, keys) {
  const x = (keys.includes(74) ? 1 : 0) - (keys.includes(71) ? 1 : 0);
  const y = (keys.includes(78) ? 1 : 0) - (keys.includes(89) ? 1 : 0);
  const reach = pad.width * 0.4 / Math.hypot(x, y);
  return [pad.middle[0] + x * reach, pad.middle[1] + y * reach];
}

// Plays ticks 1..kTicks in the page: the record offered at tick t plays at t + 1, so the player
// holds the controls of t + 1, by keys or by touch, before asking for tick t; those of tick 1 were
// sampled as the game began, and are none. The frames' hashes from tick 0.
async function playPage(page, keys, touch) {
  const pad = touch ? await boxOf(page, 'pad') : null;
  const blow = touch ? await boxOf(page, 'blow') : null;
  let padHeld = [];
  // The controls that play at `tick`, held now.
  const hold = async (tick) => {
    const held = keys.get(tick) || [];
    if (!touch) return held.map((key) => h.kCodeOfKey[key]);
    const direction = held.filter((key) => key !== 90);
    if (direction.join() !== padHeld.join()) {
      if (direction.length === 0) {
        await fingers(page, 'touchEnd', []);
      } else {
        await fingers(page, padHeld.length === 0 ? 'touchStart' : 'touchMove',
                      [[1, ...padPoint(pad, direction)]]);
      }
      padHeld = direction;
    }
    // A tap on blow while the pad is let go (two fingers at once are touch.test.mjs's).
    if (held.includes(90)) {
      await fingers(page, 'touchStart', [[2, ...blow.middle]]);
      await fingers(page, 'touchEnd', []);
    }
    return [];
  };
  const base = await page.evaluate(() => window.kurpo.gameFrames);
  const hashes = [await page.evaluate(() => window.testFrameHash())];
  let next = await hold(2);
  for (let t = 1; t <= kTicks; ++t) {
    if (touch && t === kPauseAfter + 1) {
      await page.touchscreen.tap(...(await boxOf(page, 'pause')).middle);
    }
    if (touch && t === kPauseAfter + 2) {
      // The tick is offered, and the pause holds it on both machines under the sign.
      const frames = await page.evaluate(async (codes) => {
        window.testHold(codes);
        await window.kurpo.tick(1);
        await window.kurpo.idle();
        return window.kurpo.gameFrames;
      }, next);
      assert.equal(frames, base + t - 1, 'the pause holds the tick');
      assert.notEqual(await page.evaluate(() => window.testFrameHash()), hashes[t - 1],
                      'the pause sign is up');
      const sea = await boxOf(page, 'game');
      await page.touchscreen.tap(sea.x + 124 * sea.width / 400, sea.y + 166 * sea.height / 300);
      await page.waitForFunction((goal) => window.kurpo.gameFrames >= goal,
                                 { timeout: kPatienceMs }, base + t);
      hashes.push(await page.evaluate(() => window.testFrameHash()));
    } else {
      const hash = await page.evaluate((codes, frames, ms) => window.testNetTick(codes, frames, ms),
                                       next, base + t, kPatienceMs);
      assert.notEqual(hash, null, `the frame of tick ${t} comes`);
      hashes.push(hash);
    }
    next = await hold(t + 2);
  }
  return hashes;
}

const kCases = [
  { name: 'the page hosts, on a desktop-sized page with keys', pageSeat: 1, view: kDesktop },
  { name: 'the page joins, on a desktop-sized page with keys', pageSeat: 2, view: kDesktop },
  { name: 'the page hosts, on a phone with its touch controls', pageSeat: 1, view: kPhone },
  { name: 'the page joins, on a phone with its touch controls', pageSeat: 2, view: kPhone },
];

for (const run of kCases) {
  test(`${run.name}: both seats show the one process's frames`, async () => {
    const touch = run.view === kPhone;
    const replay = h.readKeys(path.join(h.setting('KURPO_REPLAYS'), 'two_fish.keys'));
    const traceSeatNumber = 3 - run.pageSeat;
    const pageKeys = touch ? touchKeys() : seatKeys(replay, run.pageSeat);
    pageKeys.delete(1);
    const traceKeys = seatKeys(replay, traceSeatNumber);
    const both = run.pageSeat === 1 ? merged(pageKeys, traceKeys) : merged(traceKeys, pageKeys);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kurpo-net-page-'));
    try {
      const oneArgs = ['--players', '2', '--seed', kSeed, '--keys', keysFile(dir, 'both', both)];
      const wantLines = h.trace([...oneArgs, '--ticks', String(kTicks)]);
      const wantHashes = h.traceHashes(oneArgs, kTicks);

      const r = await h.startRelay();
      relays.push(r);
      const code = 'PAGE2SEA';
      let page;
      let seat;
      if (run.pageSeat === 1) {
        page = await netPage(run.view,
                             `seed=${kSeed}&host&relay=ws://127.0.0.1:${r.port}&room=${code}`);
        await r.said(new RegExp(`room ${code} opened`));
        assert.ok(await h.shown(page, 'share'), 'the host shows the link to share');
        const link = await page.$eval('#share-link', (a) => a.href);
        assert.equal(link, `${site.url}?join=ws://127.0.0.1:${r.port}/room/${code}`);
        seat = traceSeat(r.room(code), 2, keysFile(dir, 'seat', traceKeys));
      } else {
        seat = traceSeat(r.room(code), 1, keysFile(dir, 'seat', traceKeys));
        await r.said(new RegExp(`room ${code} opened`));
        page = await netPage(run.view, `join=ws://127.0.0.1:${r.port}/room/${code}`);
        assert.ok(!(await h.shown(page, 'share')), 'a guest has no link to share');
      }
      await page.waitForFunction(() => window.kurpo.playersInGame > 0, { timeout: kPatienceMs });
      assert.equal(await page.evaluate(() => window.kurpo.playersInGame), 1,
                   'one player at this screen');
      assert.ok(!(await h.shown(page, 'share')), 'the link goes once the game starts');
      if (touch) {
        assert.ok(await h.shown(page, 'controls'));
        assert.deepEqual(await page.$$eval(['#pad', '#blow', '#pad-2', '#blow-2'].join(','),
                                           (all) => all.map((c) => !c.hidden)),
                         [true, true, false, false], 'one pad and one blow button');
      }
      const hashes = await playPage(page, pageKeys, touch);
      const { status, lines } = await seat.ended;
      assert.equal(status, 0, 'the kurpo-trace seat ends well');
      assert.equal(lines.length, wantLines.length, 'the kurpo-trace seat printed every tick');
      const lineOff = lines.findIndex((line, t) => line !== wantLines[t]);
      assert.equal(lineOff, -1, `the kurpo-trace seat's line of tick ${lineOff} is not the one ` +
                                'process\'s');
      const frameOff = wantHashes.findIndex((hash, t) => hashes[t] !== hash);
      assert.equal(frameOff, -1, `the page's frame of tick ${frameOff} is not the one process's`);
      // The other seat has left: the page says so and ends.
      await page.evaluate(() => { window.kurpo.tick(30); });
      await page.waitForFunction(() => document.body.classList.contains('ended'),
                                 { timeout: kPatienceMs });
      assert.match(await page.$eval('body', (body) => body.textContent), /Thanks for playing/);
      assert.deepEqual(page.errors, []);
      await page.close();
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

test('a page that waits for its guest, once played by touch, leaves by its sign\'s button',
     async () => {
  const r = await h.startRelay();
  relays.push(r);
  const page = await netPage(kDesktop, `host&relay=ws://127.0.0.1:${r.port}&room=TAPPED12`);
  await r.said(/room TAPPED12 opened/);
  const waiting = await page.evaluate(() => window.testFrameHash());
  const sea = await boxOf(page, 'game');
  const at = (x, y) => [sea.x + x * sea.width / 400, sea.y + y * sea.height / 300];
  // A first touch on the sea, where no button is, only makes it a page played by touch: the sign
  // then has a leave button where it said Esc leaves.
  await fingers(page, 'touchStart', [[1, ...at(20, 20)]]);
  await fingers(page, 'touchEnd', []);
  await page.evaluate(() => window.kurpo.idle());
  assert.ok(await page.$eval('body', (body) => body.classList.contains('touch')),
            'the page is played by touch from now on');
  assert.equal(await page.$eval('body', (body) => body.classList.contains('ended')), false,
               'a touch beside the button does not leave');
  assert.notEqual(await page.evaluate(() => window.testFrameHash()), waiting,
                  'the sign shows its leave button');
  await page.touchscreen.tap(...at(276, 166));
  await page.evaluate(() => { window.kurpo.tick(30); });
  await page.waitForFunction(() => document.body.classList.contains('ended'),
                             { timeout: kPatienceMs });
  await r.said(/room TAPPED12 closed/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The page played by touch, in a phone's portrait and landscape and on a tablet: the sea's size
// beside the controls, the pad and the blow button feeding the tick's record (compared with
// kurpo-trace for the same records), several fingers at once, the pause button and the sign's
// buttons, a tap on the menu, and a desktop page that shows none of it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import * as h from './harness.mjs';

const site = h.useBrowser();

const kPortrait = { width: 390, height: 844 };
const kLandscape = { width: 844, height: 390 };
const kTablet = { width: 1024, height: 768 };

// A test page on a touch screen of this size, a game of `players` started by a tap on its line.
async function touchGame(view, seed, players) {
  const page = await site.browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(`page error: ${error.message}`));
  await page.setViewport({ ...view, isMobile: true, hasTouch: true });
  await page.goto(`${site.url}?test&seed=${seed}`);
  await page.waitForFunction(() => window.kurpo !== undefined);
  await page.evaluate(() => window.kurpo.idle());
  await h.installPlayer(page);
  page.cdp = await page.createCDPSession();
  // The menu keeps its tap on a line: lines 1 and 2 lie at y 168 and 188 of its 255 x 239.
  const box = await (await page.$('#title')).boundingBox();
  const scale = box.width / 255;
  await page.touchscreen.tap(box.x + 130 * scale, box.y + (players === 1 ? 176 : 196) * scale);
  await page.waitForFunction(() => !document.getElementById('game').hidden, { timeout: 5000 });
  await page.evaluate(() => window.kurpo.idle());
  return page;
}

const { boxOf, fingers } = h;

// kurpo-trace's frame hashes for a game with these keys (tick -> virtual-key codes).
function traceHashes(players, seed, keys, last) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kurpo-touch-'));
  const file = path.join(dir, 'keys');
  h.writeKeys(file, keys);
  const hashes = h.traceHashes(['--players', String(players), '--seed', String(seed), '--keys', file],
                               last);
  fs.rmSync(dir, { recursive: true, force: true });
  return hashes;
}

const frameHash = (page) => page.evaluate(() => window.testFrameHash());
const tick = (page, n = 1) => page.evaluate((n) => window.kurpo.tick(n), n);

async function closeClean(page) {
  assert.deepEqual(page.errors, []);
  await page.close();
}

for (const [name, view] of [['portrait', kPortrait], ['landscape', kLandscape]]) {
  test(`a phone in ${name}: the sea fills the room the controls leave, thumb-sized controls, ` +
       'no scrolling or zoom', async () => {
    const page = await touchGame(view, 1, 1);
    const sea = await boxOf(page, 'game');
    const pad = await boxOf(page, 'pad');
    const blow = await boxOf(page, 'blow');
    const pause = await boxOf(page, 'pause');
    assert.ok(Math.abs(sea.width / sea.height - 4 / 3) < 0.01, 'the sea keeps its shape');
    if (name === 'portrait') {
      assert.ok(sea.width >= 0.9 * view.width, `the sea spans ${sea.width} of ${view.width}`);
      for (const control of [pad, blow, pause]) assert.ok(control.y >= sea.y + sea.height - 0.5);
    } else {
      assert.ok(sea.height >= view.height - 0.5, `the sea is ${sea.height} of ${view.height} tall`);
      assert.ok(pad.x + pad.width <= sea.x + 0.5, 'the pad left of the sea');
      assert.ok(blow.x >= sea.x + sea.width - 0.5, 'the blow button right of it');
      assert.ok(pause.x >= sea.x + sea.width - 0.5, 'and the pause button');
    }
    for (const control of [pad, blow, pause]) {
      assert.ok(control.width >= 48 && control.height >= 48);
      assert.ok(control.x >= 0 && control.y >= 0 && control.x + control.width <= view.width &&
                control.y + control.height <= view.height, 'on the screen');
    }
    assert.ok(pad.width > blow.width, 'the pad larger');
    const styles = await page.evaluate(() => ['body', '#game', '#pad', '#blow', '#pause'].map(
      (selector) => getComputedStyle(document.querySelector(selector)).touchAction));
    assert.deepEqual(styles, ['none', 'none', 'none', 'none', 'none']);
    assert.equal(await page.$eval('#game', (game) => getComputedStyle(game).imageRendering),
                 'pixelated');
    assert.equal(await page.$eval('body', (body) => getComputedStyle(body).userSelect), 'none');
    // A long press offers no menu.
    assert.equal(await page.evaluate(() => {
      const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      document.getElementById('game').dispatchEvent(event);
      return event.defaultPrevented;
    }), true);
    await closeClean(page);
  });
}

test('a thumb on the pad steers by angle, sliding from one direction to the next without ' +
     'lifting, and a tap on blow blows: the frames are kurpo-trace\'s for the same keys', async () => {
  const page = await touchGame(kPortrait, 4, 1);
  const pad = await boxOf(page, 'pad');
  const blow = await boxOf(page, 'blow');
  const [cx, cy] = pad.middle;
  const reach = pad.width * 0.4;
  // Ticks 1-3 right (J), 4-5 a slide round to down and left (N G), 6 down (N), 7 the dead zone
  // (nothing), then a tap on blow before tick 8 (Z), and 9-12 nothing.
  const plan = [
    [1, [cx + reach, cy]], [2, [cx + reach, cy - 5]], [3, [cx + reach, cy + 5]],
    [4, [cx - reach * 0.7, cy + reach * 0.7]], [5, [cx - reach * 0.7, cy + reach * 0.7]],
    [6, [cx + 3, cy + reach]], [7, [cx + 2, cy + 2]],
  ];
  await fingers(page, 'touchStart', [[1, cx + reach, cy]]);
  for (const [, [x, y]] of plan) {
    await fingers(page, 'touchMove', [[1, x, y]]);
    await tick(page);
  }
  await fingers(page, 'touchEnd', []);
  const [bx, by] = blow.middle;
  await fingers(page, 'touchStart', [[2, bx, by]]);
  await fingers(page, 'touchEnd', []);
  await tick(page);
  await tick(page, 4);
  const keys = new Map([[1, [74]], [2, [74]], [3, [74]], [4, [78, 71]], [5, [78, 71]], [6, [78]],
                        [8, [90]]]);
  const want = traceHashes(1, 4, keys, 12);
  assert.equal(await frameHash(page), want[12]);
  const unblown = traceHashes(1, 4, new Map([...keys].filter(([t]) => t !== 8)), 12);
  assert.notEqual(want[12], unblown[12], 'the blow shows in the frame');
  await closeClean(page);
});

test('two fingers at once: one steers while the other holds blow', async () => {
  const page = await touchGame(kLandscape, 7, 1);
  const [cx, cy] = (await boxOf(page, 'pad')).middle;
  const [bx, by] = (await boxOf(page, 'blow')).middle;
  const reach = (await boxOf(page, 'pad')).width * 0.4;
  // Up and right with blow held for ticks 1-3, then the blow finger lifts and the other stays.
  await fingers(page, 'touchStart', [[1, cx + reach * 0.7, cy - reach * 0.7]]);
  await fingers(page, 'touchStart', [[1, cx + reach * 0.7, cy - reach * 0.7], [2, bx, by]]);
  await tick(page, 3);
  await fingers(page, 'touchEnd', [[1, cx + reach * 0.7, cy - reach * 0.7]]);
  await tick(page, 2);
  await fingers(page, 'touchEnd', []);
  await tick(page, 2);
  const keys = new Map([[1, [89, 74, 90]], [2, [89, 74, 90]], [3, [89, 74, 90]], [4, [89, 74]],
                        [5, [89, 74]]]);
  assert.equal(await frameHash(page), traceHashes(1, 7, keys, 7)[7]);
  await closeClean(page);
});

test('the pause button pauses, and the sign\'s buttons play on and go back to the menu',
     async () => {
  const page = await touchGame(kLandscape, 3, 1);
  await tick(page, 3);
  const want = traceHashes(1, 3, new Map(), 4);
  assert.equal(await frameHash(page), want[3]);
  await page.touchscreen.tap(...(await boxOf(page, 'pause')).middle);
  await page.evaluate(() => window.kurpo.idle());
  const paused = await frameHash(page);
  assert.notEqual(paused, want[3], 'the sign is up');
  await tick(page, 3);
  assert.equal(await frameHash(page), paused, 'nothing moves');
  // The sign's buttons, at their place in the 400 x 300 window: play on, back to the menu.
  const sea = await boxOf(page, 'game');
  const at = (x, y) => [sea.x + x * sea.width / 400, sea.y + y * sea.height / 300];
  await page.touchscreen.tap(...at(124, 166));
  await page.evaluate(() => window.kurpo.idle());
  assert.equal(await frameHash(page), want[3], 'play on: the sign goes');
  await tick(page);
  assert.equal(await frameHash(page), want[4], 'and the game goes on');
  await page.touchscreen.tap(...(await boxOf(page, 'pause')).middle);
  await page.evaluate(() => window.kurpo.idle());
  await page.touchscreen.tap(...at(276, 166));
  await page.waitForFunction(() => !document.getElementById('title').hidden, { timeout: 5000 });
  assert.equal(await h.shown(page, 'game'), false, 'back to the menu');
  assert.equal(await page.$eval('#controls', (controls) => controls.hidden), true,
               'no controls over the menu');
  await closeClean(page);
});

test('a 2-player game on a tablet gives each player a pad and a blow button on their side',
     async () => {
  const page = await touchGame(kTablet, 11, 2);
  const sea = await boxOf(page, 'game');
  const mine = [await boxOf(page, 'pad'), await boxOf(page, 'blow')];
  const theirs = [await boxOf(page, 'pad-2'), await boxOf(page, 'blow-2')];
  for (const control of mine) assert.ok(control.x + control.width <= sea.x + 0.5, 'left');
  for (const control of theirs) assert.ok(control.x >= sea.x + sea.width - 0.5, 'right');
  // Player 2 steers left and blows (keypad 4 and the Up arrow), player 1 goes down (N).
  const [px, py] = theirs[0].middle;
  const [qx, qy] = mine[0].middle;
  const reach = theirs[0].width * 0.4;
  await fingers(page, 'touchStart', [[1, px - reach, py], [2, qx, qy + reach],
                                     [3, ...theirs[1].middle]]);
  await tick(page, 2);
  await fingers(page, 'touchEnd', []);
  await tick(page);
  const keys = new Map([[1, [100, 38, 78]], [2, [100, 38, 78]]]);
  assert.equal(await frameHash(page), traceHashes(2, 11, keys, 3)[3]);
  await closeClean(page);
});

test('on the desktop the page shows no touch controls and the sea at a whole-number scale',
     async () => {
  const page = await h.openPage(site.browser, `${site.url}?test&seed=1`);
  await page.setViewport({ width: 1280, height: 800 });
  await h.installPlayer(page);
  await h.startGame(page, 1);
  assert.equal(await page.$eval('#controls', (controls) => controls.hidden), true);
  assert.equal(await page.$eval('body', (body) => body.classList.contains('touch')), false);
  const sea = await boxOf(page, 'game');
  assert.deepEqual([sea.width, sea.height, sea.x, sea.y], [800, 600, 240, 100]);
  await tick(page, 2);
  assert.equal(await frameHash(page), traceHashes(1, 1, new Map(), 2)[2]);
  await closeClean(page);
});

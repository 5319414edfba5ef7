// The page as a player meets it: the title menu by keys and by clicks, EXIT and another game,
// pause, mute, a gamepad, the focus, the keys the page keeps for itself, the size of the canvases,
// fullscreen, and the page ticking on its own. Frames are checked against kurpo-trace wherever
// the game's own behaviour shows in them; every test also checks the page showed no error.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import * as h from './harness.mjs';

const site = h.useBrowser();

async function testPage(seed, options) {
  const page = await h.openPage(site.browser, `${site.url}?test&seed=${seed}`, options);
  await h.installPlayer(page);
  return page;
}

async function closeClean(page) {
  assert.deepEqual(page.errors, []);
  await page.close();
}

// The menu's lines, each named by the colour most of its fully inked pixels have.
const kLines = [[76, 168], [76, 188], [76, 212]];
async function lineColours(page) {
  return page.evaluate((lines) => {
    const canvas = document.getElementById('title');
    const context = canvas.getContext('2d', { willReadFrequently: true });
    const named = { 'ff0000': 'red', 'ffffff': 'white', '0000ff': 'blue' };
    return lines.map(([left, top]) => {
      const data = context.getImageData(left, top, 109, 17).data;
      const counts = {};
      for (let i = 0; i < data.length; i += 4) {
        const hex = [0, 1, 2].map((k) => data[i + k].toString(16).padStart(2, '0')).join('');
        if (named[hex]) counts[named[hex]] = (counts[named[hex]] || 0) + 1;
      }
      const colours = Object.keys(counts).sort((a, b) => counts[b] - counts[a]);
      return colours[0] || 'none';
    });
  }, kLines);
}

async function press(page, key) {
  await page.keyboard.press(key);
  await page.evaluate(() => window.kurpo.idle());
}

// kurpo-trace's frames for a game with these keys (tick -> virtual-key codes), by tick.
function traceHashes(players, seed, keys, last) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kurpo-keys-'));
  const file = path.join(dir, 'keys');
  fs.writeFileSync(file, [...keys].map(([t, held]) => `${t} ${held.join(' ')}\n`).join(''));
  const args = ['--players', String(players), '--seed', String(seed), '--keys', file];
  const hashes = h.traceHashes(args, last);
  fs.rmSync(dir, { recursive: true, force: true });
  return hashes;
}

const frameHash = (page) => page.evaluate(() => window.testFrameHash());
// Run in the page before its scripts: counts the calls of a method of a browser type in
// window[counter].
function countCalls(type, method, counter) {
  window[counter] = 0;
  const original = window[type].prototype[method];
  window[type].prototype[method] = function (...args) {
    window[counter] += 1;
    return original.apply(this, args);
  };
}
// The sounds the page starts through Web Audio, and the pictures it puts on its canvases.
const countSounds = {
  before: countCalls, beforeArgs: ['AudioBufferSourceNode', 'start', 'testSounds'],
};
const countPuts = {
  before: countCalls, beforeArgs: ['CanvasRenderingContext2D', 'putImageData', 'testPuts'],
};
const sounds = (page) => page.evaluate(() => window.testSounds);

test('the title menu by keys: Up and Down move the red line round, Enter chooses', async () => {
  const page = await testPage(1);
  assert.equal(await page.title(), 'Kurpo');
  assert.ok(await h.shown(page, 'title'));
  assert.equal(await page.$eval('#game', (game) => game.hasAttribute('hidden')), true);
  assert.deepEqual(await lineColours(page), ['red', 'white', 'white']);
  const moves = [
    ['ArrowDown', ['white', 'red', 'white']],
    ['ArrowDown', ['white', 'white', 'red']],
    ['ArrowDown', ['red', 'white', 'white']],
    ['ArrowUp', ['white', 'white', 'red']],
    ['ArrowUp', ['white', 'red', 'white']],
  ];
  for (const [key, colours] of moves) {
    await press(page, key);
    assert.deepEqual(await lineColours(page), colours, `after ${key}`);
  }
  await page.keyboard.press('Enter');
  // The chosen line shows blue during the pause before the game.
  assert.deepEqual(await lineColours(page), ['white', 'blue', 'white']);
  assert.equal(await h.shown(page, 'game'), false);
  await page.waitForFunction(() => !document.getElementById('game').hidden, { timeout: 5000 });
  await page.evaluate(() => window.kurpo.idle());
  assert.equal(await page.$eval('#title', (title) => title.hasAttribute('hidden')), true);
  // Two fish: the frames are those of a game of two.
  const want = traceHashes(2, 1, new Map(), 3);
  assert.deepEqual(await h.play(page, new Map(), 0, 3), want);
  await closeClean(page);
});

for (const { line, players } of [{ line: 0, players: 1 }, { line: 1, players: 2 }]) {
  test(`a click on line ${line + 1} of the menu starts a game of ${players}`, async () => {
    const page = await testPage(5, countSounds);
    const box = await (await page.$('#title')).boundingBox();
    const scale = box.width / 255;
    // Beside the lines, a click does nothing.
    await page.mouse.click(box.x + 20 * scale, box.y + 20 * scale);
    await page.evaluate(() => window.kurpo.idle());
    assert.deepEqual(await lineColours(page), ['red', 'white', 'white']);
    const [left, top] = kLines[line];
    await page.mouse.click(box.x + (left + 54) * scale, box.y + (top + 8) * scale);
    assert.equal((await lineColours(page))[line], 'blue');
    assert.equal(await sounds(page), 1, 'the choice is heard: a click starts the sound');
    await page.waitForFunction(() => !document.getElementById('game').hidden, { timeout: 5000 });
    await page.evaluate(() => window.kurpo.idle());
    assert.deepEqual(await h.play(page, new Map(), 0, 2), traceHashes(players, 5, new Map(), 2));
    await closeClean(page);
  });
}

for (const how of ['keys', 'click']) {
  test(`EXIT by ${how} ends in a plain page that offers another game`, async () => {
    const page = await testPage(1);
    if (how === 'keys') {
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('Enter');
    } else {
      const box = await (await page.$('#title')).boundingBox();
      const scale = box.width / 255;
      await page.mouse.click(box.x + 130 * scale, box.y + 220 * scale);
    }
    await page.waitForSelector('#again', { timeout: 5000 });
    assert.equal(await page.$('canvas'), null, 'the canvases are gone');
    assert.match(await page.$eval('body', (body) => body.innerText), /Play again/);
    // The button has the focus: Enter presses it, as a click does.
    const again = how === 'keys' ? page.keyboard.press('Enter') : page.click('#again');
    await Promise.all([page.waitForNavigation(), again]);
    await page.waitForFunction(() => window.kurpo !== undefined);
    await page.evaluate(() => window.kurpo.idle());
    assert.ok(await h.shown(page, 'title'), 'the menu is back');
    assert.equal(await h.shown(page, 'game'), false);
    await closeClean(page);
  });
}

test('Space pauses the game under its sign and resumes it where it stood', async () => {
  const page = await testPage(3);
  await h.startGame(page, 1);
  const want = traceHashes(1, 3, new Map(), 4);
  await h.play(page, new Map(), 1, 3);
  assert.equal(await frameHash(page), want[3]);
  await press(page, 'Space');
  const paused = await frameHash(page);
  assert.notEqual(paused, want[3], 'the pause sign is over the frame');
  const ticks = await page.evaluate(() => window.kurpo.ticks);
  await page.evaluate(() => window.kurpo.tick(5));
  assert.equal(await page.evaluate(() => window.kurpo.ticks), ticks + 5);
  assert.equal(await frameHash(page), paused, 'nothing moves while paused');
  await press(page, 'Space');
  assert.equal(await frameHash(page), want[3], 'the sign goes at once');
  await page.evaluate(() => window.kurpo.tick(1));
  assert.equal(await frameHash(page), want[4], 'the game goes on from the tick it stood at');
  await closeClean(page);
});

// Whether every pixel of a canvas is opaque: a canvas shows a pixel put with less alpha over
// the page and changes its colour.
const opaque = (page, id) => page.evaluate((id) => {
  const canvas = document.getElementById(id);
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  for (let i = 3; i < data.length; i += 4) {
    const at = i >> 2;
    if (data[i] !== 255) {
      return `(${at % canvas.width}, ${Math.floor(at / canvas.width)}) has alpha ${data[i]}`;
    }
  }
  return 'opaque';
}, id);

test('a paused game puts nothing on the canvas at its ticks, and its sign drawn anew at once',
     async () => {
  const page = await testPage(3, countPuts);
  assert.equal(await opaque(page, 'title'), 'opaque');
  await h.startGame(page, 1);
  const want = traceHashes(1, 3, new Map(), 3);
  await h.play(page, new Map(), 1, 3);
  assert.equal(await frameHash(page), want[3]);
  assert.equal(await opaque(page, 'game'), 'opaque');
  await press(page, 'Space');
  const paused = await frameHash(page);
  assert.notEqual(paused, want[3], 'the pause sign is over the frame');
  assert.equal(await opaque(page, 'game'), 'opaque', 'the sign');
  const puts = () => page.evaluate(() => window.testPuts);
  const before = await puts();
  await page.evaluate(() => window.kurpo.tick(5));
  assert.equal(await puts(), before, 'the sign stays on the canvas as it is');
  assert.equal(await frameHash(page), paused);
  // M mutes: the sign shows the sound off.
  await press(page, 'KeyM');
  assert.ok((await puts()) > before, 'the sign drawn anew is put on the canvas');
  const muted = await frameHash(page);
  assert.notEqual(muted, paused, 'the sign tells the sound is off');
  const after = await puts();
  await page.evaluate(() => window.kurpo.tick(5));
  assert.equal(await puts(), after);
  assert.equal(await frameHash(page), muted);
  await press(page, 'Space');
  assert.equal(await frameHash(page), want[3], 'the sign goes at once');
  await closeClean(page);
});

test('sound starts with the first key, and M mutes and unmutes it in the game', async () => {
  const page = await testPage(1, countSounds);
  assert.equal(await page.evaluate(() => window.kurpo.idle().then(() => window.testSounds)), 0);
  await press(page, 'ArrowDown');
  assert.equal(await sounds(page), 1, 'the first key is heard');
  await press(page, 'ArrowUp');
  await h.startGame(page, 1);
  const blow = async () => {
    const heard = await sounds(page);
    await h.play(page, new Map([[1, [90]]]), 1, 1);
    await h.play(page, new Map(), 1, 20);
    return (await sounds(page)) - heard;
  };
  assert.ok((await blow()) > 0, 'a blow is heard');
  await press(page, 'KeyM');
  assert.equal(await blow(), 0, 'muted');
  await press(page, 'KeyM');
  assert.ok((await blow()) > 0, 'heard again');
  await closeClean(page);
});

// Gamepads that a test plugs into the browser's slots and moves:
// window.testPads.plug(slot, id) (null unplugs), .press(slot, button, down), .stick(slot, x, y).
// window.testPad is the pad in slot 0, plugged in from the start. A pad has the standard 17
// buttons and 4 axes unless the test asks for more; those past them are held down and pushed
// half way, which the standard mapping gives no meaning.
function fakePads(buttonCount = 17, axisCount = 4) {
  const slots = [null, null, null, null];
  const pads = {
    plug(slot, id) {
      slots[slot] = id === null ? null : {
        id, index: slot, connected: true, mapping: 'standard', timestamp: 0,
        axes: Array.from({ length: axisCount }, (_, a) => (a < 4 ? 0 : 0.5)),
        buttons: Array.from({ length: buttonCount }, (_, b) =>
          (b < 17 ? { pressed: false, touched: false, value: 0 }
                  : { pressed: true, touched: true, value: 1 })),
      };
    },
    press(slot, button, down) {
      slots[slot].buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
      slots[slot].timestamp += 1;
    },
    stick(slot, x, y) {
      slots[slot].axes[0] = x;
      slots[slot].axes[1] = y;
      slots[slot].timestamp += 1;
    },
  };
  pads.plug(0, 'Test pad (standard)');
  window.testPads = pads;
  window.testPad = { press: (b, d) => pads.press(0, b, d), stick: (x, y) => pads.stick(0, x, y) };
  navigator.getGamepads = () => [...slots];
}

// However many buttons and axes a pad has, the page reads only those it plays with: a pad of
// more than the standard 17 and 4 plays as any other, and the browser announcing it harms
// nothing.
for (const size of [17, 101, 2000]) {
  test(`a gamepad of ${size} buttons and ${size === 17 ? 4 : size} axes works the menu and plays ` +
       'as the first player', async () => {
    const axes = size === 17 ? 4 : size;
    const page = await testPage(9, { before: fakePads, beforeArgs: [size, axes] });
    const pad = (button, down) => page.evaluate((b, d) => window.testPad.press(b, d), button, down);
    const tick = () => page.evaluate(() => window.kurpo.tick(1));
    await page.evaluate(() => {
      const connected = new Event('gamepadconnected');
      connected.gamepad = navigator.getGamepads()[0];
      window.dispatchEvent(connected);
    });
    // D-pad down, then the lower face button: the second line.
    await pad(13, true);
    await tick();
    assert.deepEqual(await lineColours(page), ['white', 'red', 'white']);
    await pad(13, false);
    await pad(0, true);
    await tick();
    await pad(0, false);
    await page.waitForFunction(() => !document.getElementById('game').hidden, { timeout: 5000 });
    await page.evaluate(() => window.kurpo.idle());

    // The D-pad right for ten ticks, blowing in two of them, then the stick to the left: what J,
    // Z and G give on the keyboard.
    const keys = new Map();
    for (let t = 1; t <= 10; ++t) keys.set(t, t === 3 || t === 4 ? [74, 90] : [74]);
    for (let t = 11; t <= 15; ++t) keys.set(t, [71]);
    const want = traceHashes(2, 9, keys, 16);
    const seen = [await frameHash(page)];
    for (let t = 1; t <= 16; ++t) {
      await pad(15, t <= 10);
      await pad(0, t === 3 || t === 4);
      await page.evaluate((x) => window.testPad.stick(x, 0), t >= 11 && t <= 15 ? -1 : 0);
      // Start, read at tick 16, pauses the game after that tick.
      await pad(9, t === 16);
      await tick();
      seen.push(await frameHash(page));
    }
    // The pause came after tick 16 was drawn, and its sign is over that frame.
    assert.deepEqual(seen.slice(0, 16), want.slice(0, 16));
    await pad(9, false);
    const paused = await frameHash(page);
    assert.notEqual(paused, want[16], 'Start paused the game: the sign is up');
    await page.evaluate(() => window.kurpo.tick(3));
    assert.equal(await frameHash(page), paused, 'nothing moves while paused');
    // Start again: the sign goes, and tick 16's frame is back.
    await pad(9, true);
    await tick();
    assert.equal(await frameHash(page), want[16]);
    await closeClean(page);
  });
}

test('a second pad steers the second fish, and a pad in a slot another left takes its seat',
     async () => {
  const page = await testPage(11, { before: fakePads });
  await h.startGame(page, 2);
  const pads = (method, ...args) =>
    page.evaluate((method, args) => window.testPads[method](...args), method, args);
  await pads('plug', 1, 'Second pad (standard)');
  const tick = () => page.evaluate(() => window.kurpo.tick(1));
  // Ticks 1 and 2: the second pad's D-pad up, keypad 8 on the keyboard.
  await pads('press', 1, 12, true);
  await tick();
  await tick();
  await pads('press', 1, 12, false);
  // The first pad leaves and another comes into its slot: it is the first player's now. Ticks 3
  // and 4: its D-pad left, G on the keyboard.
  await pads('plug', 0, null);
  await tick();
  await pads('plug', 0, 'Third pad (standard)');
  await tick();
  await pads('press', 0, 14, true);
  await tick();
  await tick();
  await pads('press', 0, 14, false);
  const want = traceHashes(2, 11, new Map([[1, [104]], [2, [104]], [5, [71]], [6, [71]]]), 6);
  assert.equal(await frameHash(page), want[6]);
  await closeClean(page);
});

test('a pad that comes while none is known is read within a second, and at the next tick once ' +
     'the browser announces it', async () => {
  const page = await testPage(9, { before: fakePads });
  const pads = (method, ...args) =>
    page.evaluate((method, args) => window.testPads[method](...args), method, args);
  const tick = () => page.evaluate(() => window.kurpo.tick(1));
  // Tick 1 looks and finds no pad; the one plugged in after it, D-pad down held, is read at
  // tick 11.
  await pads('plug', 0, null);
  await tick();
  await pads('plug', 0, 'Late pad (standard)');
  await pads('press', 0, 13, true);
  for (let t = 2; t <= 10; ++t) await tick();
  assert.deepEqual(await lineColours(page), ['red', 'white', 'white'], 'no look before tick 11');
  await tick();
  assert.deepEqual(await lineColours(page), ['white', 'red', 'white']);
  // It leaves, tick 12 sees that, and it comes back announced: tick 13 reads it.
  await pads('plug', 0, null);
  await tick();
  await pads('plug', 0, 'Late pad (standard)');
  await pads('press', 0, 13, true);
  await page.evaluate(() => {
    const connected = new Event('gamepadconnected');
    connected.gamepad = navigator.getGamepads()[0];
    window.dispatchEvent(connected);
  });
  await tick();
  assert.deepEqual(await lineColours(page), ['white', 'white', 'red']);
  await closeClean(page);
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits, up to a deadline wide enough for a busy machine, until the menu shows these colours.
async function linesBecome(page, want) {
  const deadline = Date.now() + 5000;
  let seen = await lineColours(page);
  while (JSON.stringify(seen) !== JSON.stringify(want) && Date.now() < deadline) {
    await sleep(50);
    seen = await lineColours(page);
  }
  return seen;
}

test('the menu, which takes no ticks, still reads a pad that comes, and then each press', async () => {
  const page = await h.openPage(site.browser, site.url, { before: fakePads });
  const pads = (method, ...args) =>
    page.evaluate((method, args) => window.testPads[method](...args), method, args);
  // Unplugged at first; plugged in later with D-pad down held, it is found by a look now and then.
  await pads('plug', 0, null);
  await sleep(300);
  await pads('plug', 0, 'Late pad (standard)');
  await pads('press', 0, 13, true);
  assert.deepEqual(await linesBecome(page, ['white', 'red', 'white']), ['white', 'red', 'white']);
  // Known now, it is read on the schedule: the next press moves the line again.
  await pads('press', 0, 13, false);
  await sleep(300);
  await pads('press', 0, 13, true);
  assert.deepEqual(await linesBecome(page, ['white', 'white', 'red']), ['white', 'white', 'red']);
  assert.equal(await page.evaluate(() => window.kurpo.ticks), 0, 'no ticks in the menu');
  await closeClean(page);
});

test('losing the focus pauses the game and lets go of every key held', async () => {
  const page = await testPage(4);
  await h.startGame(page, 1);
  await page.keyboard.down('KeyJ');
  await page.evaluate(() => window.kurpo.tick(3));
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await page.evaluate(() => window.kurpo.idle());
  const paused = await frameHash(page);
  await page.evaluate(() => window.kurpo.tick(2));
  assert.equal(await frameHash(page), paused, 'paused while the player looks elsewhere');
  // Back, and Space: J is still down on the keyboard, but its press was lost with the focus.
  await press(page, 'Space');
  await page.evaluate(() => window.kurpo.tick(3));
  const want = traceHashes(1, 4, new Map([[1, [74]], [2, [74]], [3, [74]]]), 6);
  assert.equal(await frameHash(page), want[6]);
  await page.keyboard.up('KeyJ');
  await closeClean(page);
});

// A key held down sends its auto-repeats; puppeteer marks every press of a key already down as one.
// Twenty presses: were the repeats toggles too, the pause would flip back each time.
test('Space held down pauses once and resumes once, however long it is held', async () => {
  const page = await testPage(3);
  await h.startGame(page, 1);
  const want = traceHashes(1, 3, new Map(), 3);
  await h.play(page, new Map(), 1, 3);
  for (const paused of [true, false]) {
    for (let i = 0; i < 20; ++i) await page.keyboard.down('Space');
    await page.keyboard.up('Space');
    await page.evaluate(() => window.kurpo.idle());
    const shown = await frameHash(page);
    await page.evaluate(() => window.kurpo.tick(1));
    if (paused) {
      assert.notEqual(shown, want[3], 'held once: the sign is up');
      assert.equal(await frameHash(page), shown, 'and the game stands still');
    } else {
      assert.equal(shown, want[3], 'held again: the sign is gone');
      assert.notEqual(await frameHash(page), shown, 'and the game goes on');
    }
  }
  await closeClean(page);
});

test('Esc pauses under a sign that says Esc again leaves, and Esc again goes back to the menu', async () => {
  const page = await testPage(3);
  await h.startGame(page, 1);
  await h.play(page, new Map(), 1, 3);
  await press(page, 'Space');
  const spacePause = await frameHash(page);
  await press(page, 'Escape');
  const escPause = await frameHash(page);
  assert.notEqual(escPause, spacePause, 'the sign now says that Esc again leaves');
  await page.evaluate(() => window.kurpo.tick(3));
  assert.equal(await frameHash(page), escPause, 'still paused');
  await press(page, 'Escape');
  await page.waitForFunction(() => !document.getElementById('title').hidden, { timeout: 5000 });
  assert.equal(await h.shown(page, 'game'), false, 'the game is left for the title menu');
  assert.deepEqual(await lineColours(page), ['red', 'white', 'white']);
  await press(page, 'Escape');
  await press(page, 'Escape');
  assert.deepEqual(await lineColours(page), ['red', 'white', 'white'], 'Esc in the menu does nothing');
  assert.equal(await h.shown(page, 'game'), false);
  await closeClean(page);
});

test('a hidden tab pauses the game, which stays paused when the tab is back until Space', async () => {
  const page = await testPage(5);
  await h.startGame(page, 1);
  await h.play(page, new Map(), 1, 2);
  const setHidden = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', {
      value: hidden ? 'hidden' : 'visible', configurable: true,
    });
    document.dispatchEvent(new Event('visibilitychange'));
    return window.kurpo.idle();
  }, hidden);
  await setHidden(true);
  const paused = await frameHash(page);
  await page.evaluate(() => window.kurpo.tick(3));
  assert.equal(await frameHash(page), paused, 'paused while the tab is hidden');
  await setHidden(false);
  await page.evaluate(() => window.kurpo.tick(3));
  assert.equal(await frameHash(page), paused, 'and still paused once it is back');
  await press(page, 'Space');
  await page.evaluate(() => window.kurpo.tick(1));
  const want = traceHashes(1, 5, new Map(), 3);
  assert.equal(await frameHash(page), want[3], 'Space plays on from the tick it stood at');
  await closeClean(page);
});

// Turns the page away in the page itself, its tab hidden or its window's focus lost, or back.
function turnPage(how, away) {
  if (how === 'hidden') {
    Object.defineProperty(document, 'hidden', { value: away, configurable: true });
    Object.defineProperty(document, 'visibilityState', {
      value: away ? 'hidden' : 'visible', configurable: true,
    });
    document.dispatchEvent(new Event('visibilitychange'));
  } else {
    window.dispatchEvent(new Event(away ? 'blur' : 'focus'));
  }
}

// Chooses the first line with Enter and turns the page away while the menu shows its choice;
// waits for the game window.
async function turnAwayDuringTheChoice(page, how) {
  await page.keyboard.press('Enter');
  await page.evaluate(turnPage, how, true);
  // The menu still up once the page has turned: it turned during the choice.
  assert.ok(await page.evaluate(() => document.getElementById('game').hidden &&
                                      !document.getElementById('title').hidden),
            'turned away while the menu still showed its choice');
  await page.waitForFunction(() => !document.getElementById('game').hidden, { timeout: 5000 });
  await page.evaluate(() => window.kurpo.idle());
}

// The second after a choice hands the game a page that may be away by then: the game comes up
// paused under its sign, as it would have paused a moment later, and only Space starts it.
for (const how of ['hidden', 'blurred']) {
  test(`a page ${how} while the menu shows its choice starts its game paused, until Space`,
       async () => {
    const page = await testPage(5);
    await turnAwayDuringTheChoice(page, how);
    const want = traceHashes(1, 5, new Map(), 2);
    const paused = await frameHash(page);
    assert.notEqual(paused, want[0], 'the pause sign is up');
    await page.evaluate(() => window.kurpo.tick(3));
    assert.equal(await frameHash(page), paused, 'nothing moves while the page is away');
    await page.evaluate(turnPage, how, false);
    await page.evaluate(() => window.kurpo.tick(2));
    assert.equal(await frameHash(page), paused, 'nor once it is back, before Space');
    await press(page, 'Space');
    assert.equal(await frameHash(page), want[0], 'Space takes the sign away');
    await page.evaluate(() => window.kurpo.tick(2));
    assert.equal(await frameHash(page), want[2], 'and the game plays from its first tick');
    await closeClean(page);
  });
}

test('a tab hidden while the menu shows its choice runs no tick until it is back and Space',
     async () => {
  const page = await h.openPage(site.browser, site.url);
  await h.installPlayer(page);
  await turnAwayDuringTheChoice(page, 'hidden');
  await sleep(700);
  assert.equal(await page.evaluate(() => window.kurpo.ticks), 0, 'no ticks while hidden');
  await page.evaluate(turnPage, 'hidden', false);
  await press(page, 'Space');
  await page.waitForFunction(() => window.kurpo.ticks >= 3, { timeout: 10000 });
  await closeClean(page);
});

// The keypad goes by its place: with NumLock off its keys say they are arrows, and still play.
for (const key of ['8', 'ArrowUp']) {
  test(`keypad 8 reading "${key}" steers the second fish`, async () => {
    const page = await testPage(6);
    await h.startGame(page, 2);
    await page.evaluate((key) => {
      document.body.dispatchEvent(
        new KeyboardEvent('keydown', { code: 'Numpad8', key, bubbles: true, cancelable: true }));
    }, key);
    await page.evaluate(() => window.kurpo.tick(2));
    const want = traceHashes(2, 6, new Map([[1, [104]], [2, [104]]]), 2);
    assert.equal(await frameHash(page), want[2]);
    await closeClean(page);
  });
}

// A key event made by a script may carry no code: its key, or else its legacy keyCode, tells it.
const kScriptedKeys = [
  { name: 'its key', init: { key: 'j' } },
  { name: 'its keyCode', init: {}, keyCode: 74 },
];
for (const { name, init, keyCode } of kScriptedKeys) {
  test(`a key event without a code is read by ${name}`, async () => {
    const page = await testPage(8);
    await h.startGame(page, 1);
    const send = (type) => page.evaluate((type, init, keyCode) => {
      const event = new KeyboardEvent(type, { ...init, bubbles: true, cancelable: true });
      if (keyCode) Object.defineProperty(event, 'keyCode', { get: () => keyCode });
      document.body.dispatchEvent(event);
    }, type, init, keyCode);
    await send('keydown');
    await page.evaluate(() => window.kurpo.tick(2));
    await send('keyup');
    await page.evaluate(() => window.kurpo.tick(1));
    const want = traceHashes(1, 8, new Map([[1, [74]], [2, [74]]]), 3);
    assert.equal(await frameHash(page), want[3]);
    await closeClean(page);
  });
}

test('the keys that would scroll or work the page are kept from it', async () => {
  const page = await testPage(1);
  const kept = (code, init = {}) => page.evaluate((code, init) => {
    const event = new KeyboardEvent('keydown', { code, bubbles: true, cancelable: true, ...init });
    document.body.dispatchEvent(event);
    document.body.dispatchEvent(new KeyboardEvent('keyup', { code, bubbles: true }));
    return event.defaultPrevented;
  }, code, init);
  const cases = [
    ['ArrowUp', true], ['ArrowDown', true], ['ArrowLeft', true], ['ArrowRight', true],
    ['Space', true], ['PageDown', true], ['End', true], ['Numpad2', true], ['Numpad8', true],
    ['KeyY', true], ['F5', false], ['F12', false], ['Tab', false], ['ShiftLeft', false],
  ];
  await h.startGame(page, 1);
  for (const [code, want] of cases) {
    assert.equal(await kept(code), want, code);
    await page.evaluate(() => window.kurpo.idle());
  }
  await closeClean(page);
});

const kViews = [
  { width: 800, height: 600, game: 2, title: 2 },
  { width: 1280, height: 720, game: 2, title: 3 },
  { width: 1920, height: 1080, game: 3, title: 4 },
  { width: 390, height: 290, game: 1, title: 1 },
];
for (const view of kViews) {
  test(`at ${view.width} x ${view.height} the menu shows ${view.title} x, the game ` +
       `${view.game} x, sharp and in the middle`, async () => {
    const page = await testPage(1);
    await page.setViewport({ width: view.width, height: view.height });
    const measure = (id) => page.$eval(`#${id}`, (canvas) => {
      const box = canvas.getBoundingClientRect();
      return {
        scale: box.width / canvas.width, tall: box.height / canvas.height,
        middle: [box.left + box.width / 2, box.top + box.height / 2],
        rendering: getComputedStyle(canvas).imageRendering,
      };
    });
    for (const [id, scale] of [['title', view.title], ['game', view.game]]) {
      if (id === 'game') await h.startGame(page, 1);
      // The page lays itself out again when it hears of the new size, which a busy machine may
      // tell it late: the scale is read once it has settled, or when the wait runs out.
      await page.waitForFunction((canvas, want) => {
        const box = document.getElementById(canvas).getBoundingClientRect();
        return box.width === document.getElementById(canvas).width * want;
      }, { timeout: 3000 }, id, scale).catch(() => {});
      const seen = await measure(id);
      assert.equal(seen.scale, scale, `${id} width`);
      assert.equal(seen.tall, scale, `${id} height`);
      assert.equal(seen.rendering, 'pixelated');
      if (scale > 1) assert.deepEqual(seen.middle, [view.width / 2, view.height / 2]);
    }
    await closeClean(page);
  });
}

test('F11 and Alt+Enter toggle fullscreen in the game, and do nothing in the menu', async () => {
  const page = await testPage(1);
  const fullscreen = () => page.evaluate(() => document.fullscreenElement !== null);
  await page.keyboard.down('AltLeft');
  await page.keyboard.press('Enter');
  await page.keyboard.up('AltLeft');
  await page.keyboard.press('F11');
  await page.evaluate(() => window.kurpo.idle());
  assert.equal(await fullscreen(), false);
  assert.deepEqual(await lineColours(page), ['red', 'white', 'white'], 'no line was chosen');
  await h.startGame(page, 1);
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 3000 });
  // On the screen: a whole-number scale that fits, in the middle, on black.
  const screen = await page.$eval('#game', (game) => {
    const box = game.getBoundingClientRect();
    return {
      scale: box.width / game.width, tall: box.height / game.height,
      fits: box.width <= innerWidth && box.height <= innerHeight,
      room: Math.min(innerWidth / game.width, innerHeight / game.height),
      middle: [box.left + box.width / 2 - innerWidth / 2, box.top + box.height / 2 - innerHeight / 2],
      around: getComputedStyle(document.body).backgroundColor,
    };
  });
  assert.equal(screen.scale, Math.max(1, Math.floor(screen.room)));
  assert.equal(screen.tall, screen.scale);
  assert.ok(screen.fits || screen.scale === 1);
  assert.deepEqual(screen.middle, [0, 0]);
  assert.equal(screen.around, 'rgb(0, 0, 0)');
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 3000 });
  await page.keyboard.down('AltLeft');
  await page.keyboard.press('Enter');
  await page.keyboard.up('AltLeft');
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 3000 });
  await closeClean(page);
});

test('a game left alone ends and goes back to the title menu', async () => {
  const page = await testPage(2);
  await h.startGame(page, 1);
  await page.evaluate(() => window.kurpo.tick(4000));
  assert.ok(await h.shown(page, 'title'), 'the menu is back');
  assert.equal(await h.shown(page, 'game'), false);
  await closeClean(page);
});

test('the page ticks by itself in a game, not in the menu or the pause, and skips missed ticks',
     async () => {
  const page = await h.openPage(site.browser, site.url);
  await h.installPlayer(page);
  const ticks = () => page.evaluate(() => window.kurpo.ticks);
  // The tick has nothing to do in the menu, so the page takes none there.
  const inMenu = await ticks();
  await sleep(700);
  assert.equal(await ticks(), inMenu, 'no ticks while the menu waits');
  await h.startGame(page, 1);
  const ticksAhead = async (n) => {
    const from = await ticks();
    await page.waitForFunction((to) => window.kurpo.ticks >= to, { timeout: 10000 }, from + n);
  };
  const moving = await frameHash(page);
  await ticksAhead(5);
  assert.notEqual(await frameHash(page), moving, 'the game moves');
  await page.keyboard.press('Space');
  // A busy machine may run a tick or two before the page takes the key; then the ticks stop.
  const deadline = Date.now() + 5000;
  let whilePaused = await ticks();
  for (;;) {
    await sleep(300);
    const now = await ticks();
    if (now === whilePaused || Date.now() > deadline) break;
    whilePaused = now;
  }
  const paused = await frameHash(page);
  await sleep(700);
  assert.equal(await ticks(), whilePaused, 'no ticks while paused');
  assert.equal(await frameHash(page), paused, 'paused');
  await page.keyboard.press('Space');
  await ticksAhead(5);
  assert.notEqual(await frameHash(page), paused, 'going again');
  // A page kept busy for a second misses ten ticks; it skips them rather than running them all at
  // once when it is free again.
  const before = await page.evaluate(() => {
    const ticks = window.kurpo.ticks;
    const until = performance.now() + 1000;
    while (performance.now() < until) {
      // busy
    }
    window.testFreeSince = performance.now();
    return ticks;
  });
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 20)));
  const [after, free] = await page.evaluate(
    () => [window.kurpo.ticks, performance.now() - window.testFreeSince]);
  // The ticks that fall due after the busy second, and one for it: the rest are skipped.
  const allowed = 2 + Math.floor(free / 100);
  assert.ok(after - before <= allowed,
            `${after - before} ticks came in the ${free.toFixed(0)} ms after the busy second`);
  await closeClean(page);
});

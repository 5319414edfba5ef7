// What the page's tests share: the site served from a free loopback port, headless Chromium
// driven by puppeteer-core, the page in its test mode (?test&seed=N, ticks only on
// window.kurpo.tick), kurpo-trace's frames, and pixels read back from the canvases.
//
// Settings come from the environment: KURPO_SITE (the built site), KURPO_TRACE (kurpo-trace),
// KURPO_REPLAYS (the recorded replays) and KURPO_RELAY (kurpo-relay). A test file that cannot run here exits with 77, which
// ctest counts as skipped: no page built (no emscripten), no Chromium on PATH, or no
// node_modules (npm ci in tests/web).
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { after, before } from 'node:test';

export const kSkipped = 77;

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(kSkipped);
}

export function setting(name) {
  const value = process.env[name];
  if (!value) {
    console.error(`${name} is not set`);
    process.exit(1);
  }
  return value;
}

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// The site is missing only where its build was skipped, for want of emscripten.
if (!fs.existsSync(path.join(setting('KURPO_SITE'), 'kurpo.js'))) skip('the page is not built');
const chromium = findOnPath(['chromium', 'chromium-browser']);
if (!chromium) skip('no chromium on PATH');
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  skip('puppeteer-core is not installed (npm ci in tests/web)');
}

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.ico': 'image/x-icon',
};

// A page isolated from other origins reads a clock of 5 us steps instead of 100 us; a benchmark
// asks for it.
const kIsolated = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};

// Serves the site's files, and nothing else, on 127.0.0.1 at a port the system picks.
export async function serve(site, { isolated = false } = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
      ...(isolated ? kIsolated : {}),
    });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// A browser of its own with a fresh profile; this machine's network is closed, so nothing that
// would reach out is left on.
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kurpo-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run',
    '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`,
    // A container's or chroot's /dev/shm may be too small for the browser's shared memory.
    '--disable-dev-shm-usage',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, args, userDataDir: profile,
    defaultViewport: { width: 800, height: 600 },
  });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// For a test file: the site served and one browser, from before its first test to after its last.
export function useBrowser() {
  const shared = { server: null, chromium: null };
  before(async () => {
    shared.server = await serve(setting('KURPO_SITE'));
    shared.chromium = await launch();
  });
  after(async () => {
    await shared.chromium?.close();
    await shared.server?.close();
  });
  return {
    get url() { return shared.server.url; },
    get browser() { return shared.chromium.browser; },
  };
}

// A page of the browser that remembers every error it shows: uncaught exceptions, failed loads
// and console errors. Each test ends by checking the list is empty. before, when given, runs in
// the page ahead of its own scripts, with beforeArgs as its arguments; viewport, when given, is the
// page's from the start. The page is ready once the program waits for its first event, unless
// waitIdle is false.
export async function openPage(browser, url,
                               { before, beforeArgs = [], waitIdle = true, viewport } = {}) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(`console error: ${message.text()}`);
  });
  page.on('requestfailed', (request) => page.errors.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) page.errors.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  if (before) await page.evaluateOnNewDocument(before, ...beforeArgs);
  await page.goto(url);
  await page.waitForFunction(() => window.kurpo !== undefined);
  if (waitIdle) await page.evaluate(() => window.kurpo.idle());
  return page;
}

export const shown = (page, id) => page.evaluate((id) => !document.getElementById(id).hidden, id);

// Chooses a line of the title menu with the keys, as a player would, and waits until the game
// has started and waits for its first tick.
export async function startGame(page, players) {
  if (players === 2) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('game').hidden, { timeout: 5000 });
  await page.evaluate(() => window.kurpo.idle());
}

// The keys of a keys file by KeyboardEvent.code; the keypad sends its codes whatever NumLock.
export const kCodeOfKey = {
  38: 'ArrowUp', 71: 'KeyG', 74: 'KeyJ', 78: 'KeyN', 89: 'KeyY', 90: 'KeyZ',
  98: 'Numpad2', 100: 'Numpad4', 102: 'Numpad6', 104: 'Numpad8',
};

// A keys file: tick -> the virtual-key codes held during it.
export function readKeys(file) {
  const keys = new Map();
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const words = line.trim().split(/\s+/);
    if (words[0] === '' || words[0].startsWith('#')) continue;
    keys.set(Number(words[0]), words.slice(1).map(Number));
  }
  return keys;
}

// Installed in the page: plays ticks first to last, each with its keys held as key events on the
// page, and gives a hash of the game canvas after each (the frame before the first tick
// included), or 'menu' once the title menu has come back.
export async function installPlayer(page) {
  await page.evaluate(() => {
    const held = new Set();
    const send = (type, code) =>
      document.body.dispatchEvent(new KeyboardEvent(type, { code, bubbles: true, cancelable: true }));
    window.testHold = (codes) => {
      for (const code of [...held]) {
        if (!codes.includes(code)) {
          send('keyup', code);
          held.delete(code);
        }
      }
      for (const code of codes) {
        if (!held.has(code)) {
          send('keydown', code);
          held.add(code);
        }
      }
    };
    const game = document.getElementById('game');
    const context = game.getContext('2d', { willReadFrequently: true });
    // FNV-1a over the R, G and B bytes of every pixel, top row first: the order in which the
    // test reads kurpo-trace's pictures too.
    window.testFrameHash = () => {
      if (game.hidden) return 'menu';
      const data = context.getImageData(0, 0, game.width, game.height).data;
      let hash = 0x811c9dc5;
      for (let i = 0; i < data.length; i += 4) {
        for (let k = 0; k < 3; ++k) hash = Math.imul(hash ^ data[i + k], 0x01000193);
      }
      return (hash >>> 0).toString(16);
    };
    window.testFrame = () => {
      const data = context.getImageData(0, 0, game.width, game.height).data;
      let text = '';
      for (let i = 0; i < data.length; ++i) text += String.fromCharCode(data[i]);
      return btoa(text);
    };
    window.testPlay = async (plan, first, last) => {
      const hashes = [];
      if (first === 0) hashes.push(window.testFrameHash());
      for (let t = Math.max(1, first); t <= last; ++t) {
        window.testHold(plan[t] || []);
        await window.kurpo.tick(1);
        const hash = window.testFrameHash();
        hashes.push(hash);
        if (hash === 'menu') break;
      }
      window.testHold([]);
      return hashes;
    };
  });
}

// Plays ticks first..last with the keys of a keys map; returns one hash per tick.
export async function play(page, keys, first, last) {
  const plan = {};
  for (const [tick, held] of keys) {
    if (tick >= first && tick <= last) plan[tick] = held.map((key) => kCodeOfKey[key]);
  }
  return page.evaluate((plan, first, last) => window.testPlay(plan, first, last), plan, first, last);
}

// A 24-bit BMP as kurpo-trace writes it, as R, G, B bytes, top row first.
export function readBmp(file) {
  const data = fs.readFileSync(file);
  const offset = data.readUInt32LE(10);
  const width = data.readInt32LE(18);
  const height = data.readInt32LE(22);
  const rowBytes = Math.ceil((width * 3) / 4) * 4;
  const rgb = Buffer.alloc(width * Math.abs(height) * 3);
  for (let y = 0; y < Math.abs(height); ++y) {
    const row = offset + (height > 0 ? Math.abs(height) - 1 - y : y) * rowBytes;
    for (let x = 0; x < width; ++x) {
      const from = row + x * 3;
      const to = (y * width + x) * 3;
      rgb[to] = data[from + 2];
      rgb[to + 1] = data[from + 1];
      rgb[to + 2] = data[from];
    }
  }
  return { width, height: Math.abs(height), rgb };
}

export function hashRgb(rgb) {
  let hash = 0x811c9dc5;
  for (let i = 0; i < rgb.length; ++i) hash = Math.imul(hash ^ rgb[i], 0x01000193);
  return (hash >>> 0).toString(16);
}

// Runs kurpo-trace; its JSON lines.
export function trace(args) {
  const out = execFileSync(setting('KURPO_TRACE'), args, { maxBuffer: 1 << 30 });
  return out.toString().trim().split('\n');
}

// kurpo-trace's pictures after the given ticks, each as R, G, B bytes; written in batches so that
// no more than a few dozen megabytes lie on disk at once.
export function* traceFrames(args, ticks, batch = 100) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kurpo-frames-'));
  try {
    for (let i = 0; i < ticks.length; i += batch) {
      const part = ticks.slice(i, i + batch);
      const frameArgs = part.flatMap((t) => ['--frame', `${t}:${path.join(dir, `${t}.bmp`)}`]);
      trace([...args, '--ticks', String(part[part.length - 1]), ...frameArgs]);
      for (const t of part) {
        const file = path.join(dir, `${t}.bmp`);
        yield [t, readBmp(file)];
        fs.rmSync(file);
      }
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The ticks 0..last.
export const upTo = (last) => Array.from({ length: last + 1 }, (_, t) => t);

// kurpo-trace's frames of ticks 0..last, hashed as the page hashes its canvas.
export const traceHashes = (args, last) =>
  [...traceFrames(args, upTo(last))].map(([, frame]) => hashRgb(frame.rgb));

// The first pixel where a canvas's frame (base64 RGBA) and R, G, B bytes differ, in words.
export function firstDifference(rgbaBase64, rgb, width) {
  const rgba = Buffer.from(rgbaBase64, 'base64');
  let count = 0;
  let first = null;
  for (let p = 0; p * 3 < rgb.length; ++p) {
    const same = [0, 1, 2].every((k) => rgba[p * 4 + k] === rgb[p * 3 + k]);
    if (same) continue;
    ++count;
    if (first === null) {
      const page = [...rgba.subarray(p * 4, p * 4 + 3)];
      const want = [...rgb.subarray(p * 3, p * 3 + 3)];
      first = `(${p % width}, ${Math.floor(p / width)}) is ${page} in the page, ${want} in kurpo-trace`;
    }
  }
  return `${count} pixels differ; the first, ${first}`;
}

// A kurpo-relay of the test's own on 127.0.0.1, fast enough for a test's bursts: its port, the
// address of a room, a wait for a line it writes on stderr (which it passes on), and its stop.
export async function startRelay(messagesPerSecond = 100000) {
  const args = ['--listen', '127.0.0.1:0', '--messages-per-second', String(messagesPerSecond)];
  const relay = spawn(setting('KURPO_RELAY'), args, { stdio: ['ignore', 'pipe', 'pipe'] });
  const said = [];
  let heard = () => {};
  readline.createInterface({ input: relay.stderr }).on('line', (line) => {
    process.stderr.write(`${line}\n`);
    said.push(line);
    heard();
  });
  const lines = readline.createInterface({ input: relay.stdout });
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the relay did not say its port')), 10000);
    relay.once('exit', (code) => reject(new Error(`the relay stopped (${code})`)));
    lines.on('line', (line) => {
      const found = /listening on 127\.0\.0\.1:(\d+)$/.exec(line);
      if (!found) return;
      clearTimeout(timer);
      resolve(Number(found[1]));
    });
  });
  const stopped = new Promise((resolve) => relay.once('exit', resolve));
  return {
    port,
    room: (code = 'ABCDEFGH') => `ws://127.0.0.1:${port}/room/${code}`,
    // Settles once a line of stderr matches, or fails after `milliseconds`.
    said(pattern, milliseconds = 10000) {
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => {
          heard = () => {};
          reject(new Error(`the relay did not say ${pattern}`));
        }, milliseconds);
        const look = () => {
          const line = said.find((each) => pattern.test(each));
          if (line === undefined) return;
          clearTimeout(timer);
          heard = () => {};
          resolve(line);
        };
        heard = look;
        look();
      });
    },
    stop: (signal = 'SIGTERM') => {
      if (relay.exitCode === null && relay.signalCode === null) relay.kill(signal);
      return stopped;
    },
  };
}

// Where an element of the page lies, and its middle, in CSS pixels.
export const boxOf = (page, id) => page.$eval(`#${id}`, (element) => {
  const box = element.getBoundingClientRect();
  return { x: box.x, y: box.y, width: box.width, height: box.height,
           middle: [box.x + box.width / 2, box.y + box.height / 2],
           shown: element.offsetParent !== null || getComputedStyle(element).position === 'fixed' };
});

// Fingers on the screen through the DevTools protocol (page.cdp, a session of the page's): each
// finger keeps its id while it moves. The browser hands moves to the page with its next frame, so
// each waits for that frame.
export async function fingers(page, type, points) {
  await page.cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([id, x, y]) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 })),
  });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
}

// Writes a keys map (tick -> virtual-key codes) as a keys file.
export function writeKeys(file, keys) {
  fs.writeFileSync(file, [...keys].map(([t, held]) => `${t} ${held.join(' ')}\n`).join(''));
}

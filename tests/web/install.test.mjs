// The page as an installed game: its manifest and icons, Chromium's installability check, the
// worker that starts it again with the server gone, a new build taken in place of the old, and
// the size of the whole site. Each test serves a copy of the site from a server of its own, which
// it stops or changes.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';

import * as h from './harness.mjs';

const kSite = h.setting('KURPO_SITE');
// Where the build's worker and its maker lie.
const kWebSources = new URL('../../platform/web/', import.meta.url).pathname;

// Runs body with a copy of the site that it may change, served on a port of its own, and a
// browser with a profile of its own, where no worker of another test lives.
async function withOwnSite(body) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kurpo-site-'));
  fs.cpSync(kSite, dir, { recursive: true });
  const server = await h.serve(dir);
  const chromium = await h.launch();
  try {
    await body({ dir, server, chromium });
  } finally {
    await chromium.close();
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The menu is up, drawn and waiting.
async function menuShown(page) {
  await page.waitForFunction(() => window.kurpo !== undefined, { timeout: 10000 });
  await page.evaluate(() => window.kurpo.idle());
  return page.evaluate(() => !document.getElementById('title').hidden &&
                              document.getElementById('title').width === 255);
}

// The page's worker runs and has the page in hand.
async function workerReady(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) =>
        navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    }
  });
}

// A PNG's width and height, from its header.
function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString(), 'PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

test('the manifest names the game, its start, a standalone display, the sea\'s colours and ' +
     'icons of 192 and 512 pixels, and Chromium finds the page installable',
  () => withOwnSite(async (own) => {
  const manifest = JSON.parse(fs.readFileSync(path.join(own.dir, 'manifest.webmanifest')));
  assert.equal(manifest.name, 'Kurpo');
  assert.ok(manifest.short_name);
  assert.ok(['standalone', 'fullscreen'].includes(manifest.display));
  assert.match(manifest.orientation, /^landscape/);
  assert.equal(manifest.theme_color, '#007df7');
  assert.equal(manifest.background_color, '#007df7');
  const sizes = manifest.icons.map((icon) => {
    const [width, height] = pngSize(fs.readFileSync(path.join(own.dir, icon.src)));
    assert.equal(icon.sizes, `${width}x${height}`);
    return width;
  });
  assert.deepEqual(sizes.sort((a, b) => a - b), [192, 512]);
  // The favicon: an icon file holding the 32-pixel icon as a PNG.
  const favicon = fs.readFileSync(path.join(own.dir, 'favicon.ico'));
  assert.deepEqual([...favicon.subarray(0, 6)], [0, 0, 1, 0, 1, 0]);
  assert.deepEqual(pngSize(favicon.subarray(favicon.readUInt32LE(18))), [32, 32]);

  const page = await h.openPage(own.chromium.browser, own.server.url);
  await workerReady(page);
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const { url, errors } = await cdp.send('Page.getAppManifest');
  assert.equal(url, `${own.server.url}manifest.webmanifest`);
  assert.deepEqual(errors, []);
  assert.deepEqual(page.errors, []);
}));

test('a page visited once starts again from its worker with the server stopped',
  () => withOwnSite(async (own) => {
  const page = await h.openPage(own.chromium.browser, own.server.url);
  await workerReady(page);
  await own.server.close();
  await page.reload();
  assert.ok(await menuShown(page), 'the menu is shown offline');
  // And a game starts there.
  await h.startGame(page, 1);
  await page.waitForFunction(() => window.kurpo.ticks >= 2, { timeout: 10000 });
  assert.deepEqual(page.errors, []);
}));

test('a new build on the server replaces the old one whole, script and wasm together',
  () => withOwnSite(async (own) => {
  const page = await h.openPage(own.chromium.browser, own.server.url);
  await workerReady(page);
  const cachesNow = () => page.evaluate(() => caches.keys());
  const [first] = await cachesNow();
  assert.match(first, /^kurpo-[0-9a-f]{16}$/);
  // The next build: a script that says so, and its worker named after it, as the build makes it.
  fs.appendFileSync(path.join(own.dir, 'kurpo.js'), '\nwindow.testBuild = 2;\n');
  execFileSync('cmake', [`-DSITE=${own.dir}`, `-DTEMPLATE=${kWebSources}sw.js.in`,
                         '-P', `${kWebSources}site_worker.cmake`]);
  // The page that finds the new worker keeps the build it started with; the next one gets the
  // new build, and the old cache is gone.
  await page.reload();
  assert.ok(await menuShown(page));
  await page.waitForFunction((first) => caches.keys().then((names) =>
    names.length === 1 && names[0] !== first), { timeout: 10000, polling: 100 }, first);
  await page.reload();
  assert.ok(await menuShown(page));
  assert.equal(await page.evaluate(() => window.testBuild), 2, 'the new script');
  // Offline, too, the new build is the one kept.
  await own.server.close();
  await page.reload();
  assert.ok(await menuShown(page));
  assert.equal(await page.evaluate(() => window.testBuild), 2);
  assert.deepEqual(page.errors, []);
}));

test('the whole site, icons, manifest and worker included, is at most 200 KB gzipped', () => {
  let total = 0;
  for (const name of fs.readdirSync(kSite)) {
    total += zlib.gzipSync(fs.readFileSync(path.join(kSite, name)), { level: 9 }).length;
  }
  assert.ok(total <= 200 * 1024, `${(total / 1024).toFixed(1)} KB`);
  for (const name of ['index.html', 'kurpo.js', 'kurpo.wasm', 'manifest.webmanifest', 'sw.js',
                      'favicon.ico', 'icon-192.png', 'icon-512.png']) {
    assert.ok(fs.existsSync(path.join(kSite, name)), name);
  }
});

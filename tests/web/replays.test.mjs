// The recorded replays played in the page: the game chosen in the title menu with the keys, then
// every tick with the replay's keys held, and every frame on the game canvas compared with
// kurpo-trace's picture of the same tick, pixel for pixel. Only the replays that start at the
// first group of the spawn script can be played this way: the page, like the game, always does.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import * as h from './harness.mjs';

const kReplays = [
  { name: 'one_fish', players: 1, seed: 1, ticks: 900 },
  { name: 'two_fish', players: 2, seed: 20261220, ticks: 1200 },
  // Ends in GAME OVER; the title menu comes back in the page as well.
  { name: 'game_over', players: 1, seed: 4, ticks: 6000 },
];

const site = h.useBrowser();

for (const replay of kReplays) {
  test(`${replay.name} draws kurpo-trace's frames`, async () => {
    const keysFile = path.join(h.setting('KURPO_REPLAYS'), `${replay.name}.keys`);
    const args = ['--players', String(replay.players), '--seed', String(replay.seed),
                  '--keys', keysFile];
    const lines = h.trace([...args, '--ticks', String(replay.ticks)]);
    const endsInMenu = lines[lines.length - 1].includes('"menu": true');
    const last = lines.length - 1;

    const page = await h.openPage(site.browser, `${site.url}?test&seed=${replay.seed}`);
    await h.startGame(page, replay.players);
    await h.installPlayer(page);
    const hashes = await h.play(page, h.readKeys(keysFile), 0, last);
    assert.equal(hashes.length, last + 1, 'the page ran every tick');

    // The tick in which the menu comes back draws nothing more on the game window, which the
    // page has hidden by then.
    const drawn = endsInMenu ? last - 1 : last;
    if (endsInMenu) {
      assert.equal(hashes[last], 'menu', `the menu is back after tick ${last}`);
      assert.ok(await h.shown(page, 'title'));
    }
    const ticks = Array.from({ length: drawn + 1 }, (_, t) => t);
    for (const [t, frame] of h.traceFrames(args, ticks)) {
      const want = h.hashRgb(frame.rgb);
      if (hashes[t] === want) continue;
      // Played again up to the tick that differs, to show where.
      const again = await h.openPage(site.browser, `${site.url}?test&seed=${replay.seed}`);
      await h.startGame(again, replay.players);
      await h.installPlayer(again);
      await h.play(again, h.readKeys(keysFile), 0, t);
      const rgba = await again.evaluate(() => window.testFrame());
      assert.fail(`tick ${t}: ${h.firstDifference(rgba, frame.rgb, frame.width)}`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

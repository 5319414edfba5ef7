// The recorded replays played in the page: the game chosen in the title menu with the keys, then
// every tick with the replay's keys held, and every frame on the game canvas compared with
// kurpo-trace's picture of the same tick, pixel for pixel. A replay that starts later in the spawn
// script opens the test page with &group=G, which starts the game where kurpo-trace --start-group
// G does; how the page reads its address is checked in test_bench.test.mjs.
//
// The arguments name the replays to play; none plays them all. A page in the background loses the focus, which pauses its game, so the runs
// of one browser go one after another and ctest runs a few of these files side by side instead.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import * as h from './harness.mjs';

// Seeds are strings: the largest does not fit a JavaScript number.
const kReplays = [
  { name: 'one_fish', players: 1, seed: '1', group: 0, ticks: 900 },
  { name: 'two_fish', players: 2, seed: '20261220', group: 0, ticks: 1200 },
  { name: 'boss_group', players: 1, seed: '777', group: 63, ticks: 600 },
  { name: 'long_drift', players: 2, seed: '18446744073709551615', group: 20, ticks: 2000 },
  // Ends in GAME OVER; the title menu comes back in the page as well.
  { name: 'game_over', players: 1, seed: '4', group: 0, ticks: 6000 },
  // Ends when the boss has sunk and the credits have run.
  { name: 'boss_down', players: 2, seed: '7', group: 63, ticks: 3000 },
];

const asked = process.argv.slice(2);
for (const name of asked) {
  if (!kReplays.some((replay) => replay.name === name)) {
    console.error(`no run named ${name}`);
    process.exit(1);
  }
}
const wanted = (name) => asked.length === 0 || asked.includes(name);

const site = h.useBrowser();

const traceArgs = (run) => ['--players', String(run.players), '--seed', run.seed,
                            '--start-group', String(run.group)];

// A page in test mode at the address's query, its game chosen in the menu, ready to play.
async function pageAt(query, players) {
  const page = await h.openPage(site.browser, `${site.url}?test&${query}`);
  await h.startGame(page, players);
  await h.installPlayer(page);
  return page;
}


for (const replay of kReplays.filter((r) => wanted(r.name))) {
  test(`${replay.name} draws kurpo-trace's frames`, async () => {
    const keysFile = path.join(h.setting('KURPO_REPLAYS'), `${replay.name}.keys`);
    const keys = h.readKeys(keysFile);
    const args = [...traceArgs(replay), '--keys', keysFile];
    const lines = h.trace([...args, '--ticks', String(replay.ticks)]);
    const endsInMenu = lines[lines.length - 1].includes('"menu": true');
    const last = lines.length - 1;
    const query = `seed=${replay.seed}&group=${replay.group}`;

    const page = await pageAt(query, replay.players);
    const hashes = await h.play(page, keys, 0, last);
    assert.equal(hashes.length, last + 1, 'the page ran every tick');

    // The tick in which the menu comes back draws nothing more on the game window, which the
    // page has hidden by then.
    const drawn = endsInMenu ? last - 1 : last;
    if (endsInMenu) {
      assert.equal(hashes[last], 'menu', `the menu is back after tick ${last}`);
      assert.ok(await h.shown(page, 'title'));
    }
    for (const [t, frame] of h.traceFrames(args, h.upTo(drawn))) {
      if (hashes[t] === h.hashRgb(frame.rgb)) continue;
      // Played again up to the tick that differs, to show where.
      const again = await pageAt(query, replay.players);
      await h.play(again, keys, 0, t);
      const rgba = await again.evaluate(() => window.testFrame());
      assert.fail(`tick ${t}: ${h.firstDifference(rgba, frame.rgb, frame.width)}`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// The page as a test bench (?test): its address read as kurpo-trace reads its options, a refused
// one shown in one line with no game started, and kurpo.tick(n), which refuses at once what is no
// count of ticks, settles each call when its own ticks have run, and adds counts up unwrapped.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';

import * as h from './harness.mjs';

const site = h.useBrowser();

// kurpo-trace's answer to a command line: its exit status and what it said on stderr.
function traceAnswer(args) {
  const run = spawnSync(h.setting('KURPO_TRACE'), [...args, '--ticks', '0'], { encoding: 'utf8' });
  return { status: run.status, said: run.stderr.trim() };
}

// The address's settings and the options of kurpo-trace that they stand for.
const kOptionOf = { seed: '--seed', group: '--start-group' };
const addressOf = (settings) =>
  settings.map(([name, text]) => `&${name}=${encodeURIComponent(text)}`).join('');
const traceArgsOf = (settings) => settings.flatMap(([name, text]) => [kOptionOf[name], text]);

// Texts kurpo-trace refuses: the page refuses them too, in kurpo-trace's words.
const kRefused = [
  [['seed', '18446744073709551616']],
  [['seed', '99999999999999999999999999999999999999']],
  [['seed', '-1']],
  [['seed', 'abc']],
  [['seed', '']],
  [['seed', '+1']],
  [['seed', ' 1']],
  [['seed', '1e3']],
  [['seed', '0x10']],
  [['seed', '1'], ['group', '75']],
  [['seed', '1'], ['group', '4294967370']],
  [['seed', '1'], ['group', '-3']],
  [['seed', '1'], ['group', 'x']],
  [['seed', '1'], ['group', '']],
  [['seed', '1'], ['seed', '2']],
];

test('an address kurpo-trace would refuse shows why in one line and starts no game', async () => {
  for (const settings of kRefused) {
    const what = addressOf(settings);
    const answer = traceAnswer(['--players', '1', ...traceArgsOf(settings)]);
    assert.equal(answer.status, 2, `kurpo-trace refuses ${what}: ${answer.said}`);
    const why = answer.said.replace(/^kurpo-trace: --[a-z-]+ /, '').replace(/ \(see .*\)$/, '');

    const page = await h.openPage(site.browser, `${site.url}?test${what}`, { waitIdle: false });
    await page.waitForSelector('#error', { timeout: 5000 });
    const line = await page.$eval('#error', (error) => error.textContent);
    assert.ok(line.includes(why), `${what}: "${line}" says "${why}"`);
    assert.ok(!line.includes('\n'), `${what}: one line`);
    assert.deepEqual(await page.$$eval('canvas', (all) => all.filter((c) => !c.hidden).length), 0,
                     `${what}: no menu, no game`);
    await page.keyboard.press('Enter');
    const refusal = await page.evaluate(
      () => window.kurpo.tick(1).then(() => 'ran', (error) => error.message));
    assert.match(refusal, /address/, `${what}: no tick runs`);
    assert.equal(await page.evaluate(() => window.kurpo.ticks), 0, what);
    assert.deepEqual(await page.$$eval('canvas', (all) => all.filter((c) => !c.hidden).length), 0,
                     `${what}: Enter starts nothing`);
    assert.deepEqual(page.errors, [], what);
    await page.close();
  }
});

// Texts kurpo-trace takes: the page plays the game kurpo-trace plays with them, which the first
// 120 ticks (the first group comes in on tick 80) tell apart from the game a wrong reading gives.
const kTaken = [
  { settings: [['seed', `${'0'.repeat(31)}7`]], wrong: ['--seed', '0'] },
  { settings: [['seed', `${'0'.repeat(40)}18446744073709551615`], ['group', '74']],
    wrong: ['--seed', '0', '--start-group', '74'] },
  { settings: [['seed', '777'], ['group', '0063']], wrong: ['--seed', '777'] },
  // Without a seed the page plays kurpo-trace's game without one.
  { settings: [], wrong: ['--seed', '0'] },
];
const kTakenTicks = 120;

test('an address kurpo-trace takes plays the game kurpo-trace plays', async () => {
  for (const { settings, wrong } of kTaken) {
    const what = addressOf(settings) || 'no seed';
    const args = ['--players', '1', ...traceArgsOf(settings)];
    assert.equal(traceAnswer(args).status, 0, `kurpo-trace takes ${what}`);
    const want = h.traceHashes(args, kTakenTicks);
    assert.notDeepEqual(h.traceHashes(['--players', '1', ...wrong], kTakenTicks), want,
                        `${what}: a wrong reading plays otherwise`);
    const page = await h.openPage(site.browser, `${site.url}?test${addressOf(settings)}`);
    await h.startGame(page, 1);
    await h.installPlayer(page);
    assert.deepEqual(await h.play(page, new Map(), 0, kTakenTicks), want, what);
    assert.deepEqual(page.errors, [], what);
    await page.close();
  }
});

async function gamePage() {
  const page = await h.openPage(site.browser, `${site.url}?test&seed=3`);
  await h.startGame(page, 1);
  await h.installPlayer(page);
  return page;
}

test('kurpo.tick refuses at once what is no positive whole number of ticks, and runs none',
     async () => {
  const page = await gamePage();
  const answers = await page.evaluate(async () => {
    const counts = [
      ['0', 0], ['-1', -1], ['NaN', NaN], ['null', null], ['{}', {}], ['1.5', 1.5], ["'2'", '2'],
      ['Infinity', Infinity], ['2 ** 53', 2 ** 53], ['true', true], ['[1]', [1]], ['1n', 1n],
    ];
    const seen = [];
    for (const [name, count] of counts) {
      let answer = 'pending';
      window.kurpo.tick(count).then(() => { answer = 'settled'; },
                                    (error) => { answer = `refused: ${error.message}`; });
      // A promise refused at once has said so before the next task.
      await new Promise((resolve) => setTimeout(resolve, 0));
      seen.push([name, answer]);
    }
    return seen;
  });
  for (const [name, answer] of answers) assert.match(answer, /^refused: .*whole number/, name);
  assert.equal(await page.evaluate(() => window.kurpo.ticks), 0, 'no tick ran');
  const want = h.traceHashes(['--players', '1', '--seed', '3'], 2);
  assert.deepEqual(await h.play(page, new Map(), 0, 2), want, 'the game goes on as it should');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('each call of kurpo.tick settles when its own ticks have run', async () => {
  const page = await gamePage();
  const settledAt = await page.evaluate(() => {
    const at = () => window.kurpo.ticks;
    return Promise.all([window.kurpo.tick(3).then(at), window.kurpo.tick(2).then(at),
                        window.kurpo.tick().then(at)]);
  });
  assert.deepEqual(settledAt, [3, 5, 6]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('two of the largest counts add up without wrapping, and the page runs them', async () => {
  const page = await gamePage();
  const seen = await page.evaluate(async () => {
    let settled = 0;
    for (let i = 0; i < 2; ++i) window.kurpo.tick(2 ** 31 - 1).then(() => ++settled);
    // The page keeps its turns while it runs them: the ticks go on, read from here.
    const until = performance.now() + 10000;
    while (window.kurpo.ticks < 500 && performance.now() < until)
      await new Promise((resolve) => setTimeout(resolve, 20));
    return { ran: window.kurpo.ticks, owed: window.kurpo.ticksOwed, settled };
  });
  assert.equal(seen.settled, 0, 'neither call has its ticks yet');
  assert.ok(seen.ran >= 500, `${seen.ran} ticks ran`);
  assert.equal(seen.ran + seen.owed, 2 * (2 ** 31 - 1), 'what ran and what is owed');
  assert.deepEqual(page.errors, []);
  await page.close();
});

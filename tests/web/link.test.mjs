// The page's network link: the browser's WebSocket through the page's platform, driven by
// kurpo.link on a test page against the real relay (kurpo-relay on 127.0.0.1). Messages go both
// ways whole and in order, sent before the link opens included; addresses are refused as the
// desktop refuses them; the ways a link closes each give the closed state and a reason; a message
// wakes a game that waits for a tick no timer will give; and the page's ?host and ?join
// settings are read strictly.
import assert from 'node:assert/strict';
import net from 'node:net';
import { after, test } from 'node:test';

import * as h from './harness.mjs';

const site = h.useBrowser();

const relays = [];
async function relay() {
  const started = await h.startRelay();
  relays.push(started);
  return started;
}
after(() => Promise.all(relays.map((r) => r.stop())));

// The browser tells the console of every WebSocket that fails to connect; those are expected
// where a test makes one fail, and nothing else is.
function otherErrors(page) {
  return page.errors.filter((error) => !/WebSocket connection to .* failed/.test(error));
}

async function testPage() {
  const page = await h.openPage(site.browser, `${site.url}?test&seed=1`);
  // Waits in the page, bounded, until every link named is no longer connecting.
  await page.evaluate(() => {
    // Waits, bounded, until `done()` holds; the page runs meanwhile.
    window.testUntil = async (done, milliseconds = 5000) => {
      const until = performance.now() + milliseconds;
      while (!done() && performance.now() < until)
        await new Promise((resolve) => setTimeout(resolve, 5));
    };
    window.testSettled = async (links, milliseconds = 5000) => {
      await window.testUntil(
          () => links.every((n) => window.kurpo.link.state(n) !== 'connecting'), milliseconds);
      return links.map((n) => window.kurpo.link.state(n));
    };
    // Two seats of a room, open, the relay's two notices to each taken.
    window.testSeats = async (url) => {
      const seats = [window.kurpo.link.open(url), window.kurpo.link.open(url)];
      await window.testSettled(seats);
      for (const seat of seats) await window.testReceive(seat, 2);
      return seats;
    };
    // Takes messages from a link until `count` have come or the time is up.
    window.testReceive = async (n, count, milliseconds = 5000) => {
      const messages = [];
      const until = performance.now() + milliseconds;
      while (messages.length < count && performance.now() < until) {
        const message = window.kurpo.link.receive(n);
        if (message) messages.push(message);
        else await new Promise((resolve) => setTimeout(resolve, 5));
      }
      return messages;
    };
  });
  return page;
}

const kYouAreSeat = 1;
const kSeatJoined = 3;
const kYouWatch = 2;

// The longest message a seat may send; the relay puts one byte in front, and a link takes that too.
const kLongest = 512;

// Message n of a run from seat `from`: lengths from 1 to kLongest bytes, each byte following from n.
// The page runs it from its source, where kLongest is not, so the number is written out.
function numbered(from, n) {
  const length = 1 + ((n * 37 + from * 101) % 512);
  return Array.from({ length }, (_, i) => (n * 7 + i + from) & 0xff);
}

test('messages go both ways through the relay, whole and in order, those sent while connecting '
     + 'included', async () => {
  const r = await relay();
  const page = await testPage();
  const kMessages = 200;
  const seen = await page.evaluate(async (url, kMessages, numberedSource) => {
    const numbered = new Function(`return ${numberedSource}`)();
    const link = window.kurpo.link;
    const first = link.open(url);
    const [firstState] = await window.testSettled([first]);
    // The first seat's notice, then the second's, whose first messages leave before it is open.
    const firstNotice = await window.testReceive(first, 1);
    const second = link.open(url);
    const whileConnecting = link.state(second);
    const early = [0, 1, 2].map((n) => link.send(second, numbered(2, n)));
    await window.testSettled([second]);
    const sent = [];
    for (let n = 0; n < kMessages; ++n) {
      sent.push(link.send(first, numbered(1, n)));
      if (n >= 3) sent.push(link.send(second, numbered(2, n)));
    }
    const atFirst = await window.testReceive(first, 1 + kMessages);
    const atSecond = await window.testReceive(second, 2 + kMessages);
    return { firstState, firstNotice, whileConnecting, early, sent, atFirst, atSecond,
             states: [link.state(first), link.state(second)],
             reasons: [link.reason(first), link.reason(second)] };
  }, r.room(), kMessages, numbered.toString());
  assert.equal(seen.firstState, 'open');
  assert.deepEqual(seen.firstNotice, [[0, kYouAreSeat, 1]]);
  assert.equal(seen.whileConnecting, 'connecting');
  assert.deepEqual(seen.early, [true, true, true], 'sends while connecting are taken');
  assert.ok(seen.sent.every(Boolean), 'every send taken');
  assert.deepEqual(seen.states, ['open', 'open'], seen.reasons.join('; '));
  // The first seat hears the second come, then its messages stamped with its seat.
  assert.deepEqual(seen.atFirst[0], [0, kSeatJoined, 2]);
  assert.deepEqual(seen.atFirst.slice(1),
                   Array.from({ length: kMessages }, (_, n) => [2, ...numbered(2, n)]));
  // The relay's two notices to the second seat, in whichever order it sends them.
  assert.deepEqual(seen.atSecond.slice(0, 2).sort(), [[0, kYouAreSeat, 2], [0, kSeatJoined, 1]]);
  assert.deepEqual(seen.atSecond.slice(2),
                   Array.from({ length: kMessages }, (_, n) => [1, ...numbered(1, n)]));
  assert.deepEqual(otherErrors(page), []);
  await page.close();
});

test('the longest message crosses the relay both ways, and a byte more is refused by the link',
     async () => {
  const r = await relay();
  const page = await testPage();
  const seen = await page.evaluate(async (url, kLongest) => {
    const link = window.kurpo.link;
    const seats = await window.testSeats(url);
    const longest = Array.from({ length: kLongest }, (_, i) => (i * 7 + 1) & 0xff);
    const tooLong = link.send(seats[0], [...longest, 9]);
    const sent = [link.send(seats[0], longest), link.send(seats[1], longest)];
    const atSecond = await window.testReceive(seats[1], 1);
    const atFirst = await window.testReceive(seats[0], 1);
    return { longest, tooLong, sent, atFirst, atSecond,
             states: seats.map((n) => link.state(n)), reasons: seats.map((n) => link.reason(n)) };
  }, r.room(), kLongest);
  assert.equal(seen.tooLong, false);
  assert.deepEqual(seen.sent, [true, true]);
  assert.equal(seen.atFirst.length, 1, seen.reasons.join('; '));
  assert.equal(seen.atSecond.length, 1, seen.reasons.join('; '));
  // Each stamped with the seat of the other.
  assert.deepEqual([seen.atFirst[0][0], seen.atSecond[0][0]].sort(), [1, 2]);
  assert.deepEqual(seen.atFirst[0].slice(1), seen.longest);
  assert.deepEqual(seen.atSecond[0].slice(1), seen.longest);
  assert.deepEqual(seen.states, ['open', 'open'], seen.reasons.join('; '));
  assert.deepEqual(otherErrors(page), []);
  await page.close();
});

test('more messages than the ring holds wait in the page and come in order', async () => {
  const r = await relay();
  const page = await testPage();
  const kMessages = 3 * 256;
  const seen = await page.evaluate(async (url, kMessages) => {
    const link = window.kurpo.link;
    const seats = await window.testSeats(url);
    const sent = [];
    for (let n = 0; n < kMessages; ++n) sent.push(link.send(seats[0], [n >> 8, n & 0xff]));
    // Time for them all to come before the first is taken, so that the ring fills; the check
    // below holds however many came meanwhile.
    await new Promise((resolve) => setTimeout(resolve, 300));
    const messages = await window.testReceive(seats[1], kMessages);
    return { sent, messages, state: link.state(seats[1]), reason: link.reason(seats[1]) };
  }, r.room(), kMessages);
  assert.ok(seen.sent.every(Boolean), 'every send taken');
  assert.deepEqual(seen.messages,
                   Array.from({ length: kMessages }, (_, n) => [1, n >> 8, n & 0xff]));
  assert.equal(seen.state, 'open', seen.reason);
  assert.deepEqual(otherErrors(page), []);
  await page.close();
});

// The desktop's table of refused addresses; the page takes wss:// as well, which the desktop
// refuses, since a page served over https may open no other.
const kRefused = [
  'http://127.0.0.1:80/room', 'WS://127.0.0.1:80/room', 'ws://127.0.0.1/room',
  'ws://127.0.0.1:/room',
  'ws://127.0.0.1:0/room', 'ws://127.0.0.1:70000/room', 'ws://127.0.0.1:123456/room',
  'ws://127.0.0.1:-1/room', 'ws://127.0.0.1:80x/room', 'ws://:80/room', 'ws://256.1.1.1:80/room',
  'ws://1.2.3:80/room', 'ws://1.2.3.4.5:80/room', 'ws://01.2.3.4:80/room', 'ws://bad_host:80/room',
  'ws://-relay:80/room', 'ws://relay..org:80/room', 'ws://relay.:80/room', 'ws://[::1]:80/room',
  'ws://user@relay:80/room', 'ws://re lay:80/room', 'ws://relay:80/room /x', ' ws://relay:80/room',
  'ws://relay:80/room\n', 'ws://relay:80/room#x', 'ws://relay:80', 'ws://relay:80room',
  'ws://relay:80?room', '', 'wss://relay:0/room', 'WSS://relay:80/room',
];

test('a refused address comes closed, with the reason, and sends nothing', async () => {
  const page = await testPage();
  const seen = await page.evaluate((refused) => refused.map((url) => {
    const link = window.kurpo.link;
    const n = link.open(url);
    const answer = [url, link.state(n), link.reason(n), link.send(n, [1]), link.receive(n)];
    link.drop(n);
    return answer;
  }), kRefused);
  for (const [url, state, reason, sent, received] of seen) {
    assert.equal(state, 'closed', JSON.stringify(url));
    assert.match(reason, /^cannot link to that address: ./, JSON.stringify(url));
    assert.equal(sent, false, JSON.stringify(url));
    assert.equal(received, null, JSON.stringify(url));
  }
  assert.deepEqual(page.errors, [], 'no socket was tried');
  await page.close();
});

test('a link that cannot be made closes with the reason: nobody listening, no answer, a server '
     + 'without TLS for wss://, one link too many', async () => {
  const r = await relay();
  // A port that was free a moment ago, and a server that takes the connection and says nothing.
  const gone = net.createServer();
  await new Promise((resolve) => gone.listen(0, '127.0.0.1', resolve));
  const gonePort = gone.address().port;
  await new Promise((resolve) => gone.close(resolve));
  const held = [];
  const silent = net.createServer((socket) => held.push(socket));
  await new Promise((resolve) => silent.listen(0, '127.0.0.1', resolve));
  const silentPort = silent.address().port;
  const page = await testPage();
  const seen = await page.evaluate(async (urls, room) => {
    const link = window.kurpo.link;
    const start = performance.now();
    const opened = urls.map(([url, connectMilliseconds]) => link.open(url, connectMilliseconds));
    await window.testSettled(opened, 5000);
    const waited = performance.now() - start;
    const answers = opened.map((n) => [link.state(n), link.reason(n)]);
    opened.forEach((n) => link.drop(n));
    // Four links at once, the page's most; the fifth comes closed.
    const four = [0, 1, 2, 3].map(() => link.open(room));
    const fifth = link.open(room);
    const many = [link.state(fifth), link.reason(fifth)];
    four.forEach((n) => link.drop(n));
    link.drop(fifth);
    return { answers, waited, many };
  }, [[`ws://127.0.0.1:${gonePort}/room/ABCDEFGH`, 0],
      [`ws://127.0.0.1:${silentPort}/room/ABCDEFGH`, 300],
      [`wss://127.0.0.1:${r.port}/room/ABCDEFGH`, 0]], r.room());
  silent.close();
  held.forEach((socket) => socket.destroy());
  assert.deepEqual(seen.answers[0], ['closed', `cannot connect to 127.0.0.1:${gonePort}`]);
  assert.deepEqual(seen.answers[1],
                   ['closed', `no answer from 127.0.0.1:${silentPort} within 300 ms`]);
  assert.ok(seen.waited >= 300, `gave up after ${seen.waited} ms`);
  assert.deepEqual(seen.answers[2], ['closed', `cannot connect to 127.0.0.1:${r.port}`]);
  assert.deepEqual(seen.many, ['closed', 'too many links open at once']);
  assert.deepEqual(otherErrors(page), []);
  await page.close();
});

test('a relay that closes a link gives the closed state and its reason; one that stops, too',
     async () => {
  const r = await relay();
  const page = await testPage();
  const watcher = await page.evaluate(async (url) => {
    const link = window.kurpo.link;
    const seats = await window.testSeats(url);
    const third = link.open(url);
    await window.testSettled([third]);
    const notice = await window.testReceive(third, 1);
    // A watcher that speaks is closed by the relay.
    const sent = link.send(third, [1, 2, 3]);
    await window.testUntil(() => link.state(third) !== 'open');
    return { notice, sent, state: link.state(third), reason: link.reason(third),
             seats: seats.map((n) => link.state(n)) };
  }, r.room());
  assert.deepEqual(watcher.notice, [[0, kYouWatch, 0]]);
  assert.equal(watcher.sent, true);
  assert.equal(watcher.state, 'closed');
  assert.equal(watcher.reason, `127.0.0.1:${r.port} closed the link (1008)`);
  assert.deepEqual(watcher.seats, ['open', 'open']);

  // The relay goes away under the two seats.
  await r.stop('SIGKILL');
  const seats = await page.evaluate(async () => {
    const link = window.kurpo.link;
    await window.testUntil(() => [0, 1].every((n) => link.state(n) !== 'open'));
    return [0, 1].map((n) => [link.state(n), link.reason(n), link.send(n, [1])]);
  });
  for (const seat of seats)
    assert.deepEqual(seat, ['closed', `the link to 127.0.0.1:${r.port} broke`, false]);
  assert.deepEqual(otherErrors(page), []);
  await page.close();
});

test('a message wakes the game that waits for a tick no timer gives, as one Net event',
     async () => {
  const r = await relay();
  const page = await testPage();
  await h.startGame(page, 1);
  const seen = await page.evaluate(async (url) => {
    const link = window.kurpo.link;
    const seats = await window.testSeats(url);
    // The game waits for its next tick, which only the test gives: the page runs nothing.
    await window.kurpo.idle();
    const ticks = window.kurpo.ticks;
    const before = window.kurpo.netEvents;
    for (let n = 0; n < 5; ++n) link.send(seats[0], [n]);
    // Woken by the messages, the game takes a Net event and waits again.
    await window.testUntil(() => window.kurpo.netEvents !== before);
    await window.kurpo.idle();
    const woken = window.kurpo.netEvents - before;
    const messages = await window.testReceive(seats[1], 5);
    return { woken, ticks: window.kurpo.ticks - ticks, messages };
  }, r.room());
  assert.ok(seen.woken >= 1 && seen.woken <= 5, `${seen.woken} Net events`);
  assert.equal(seen.ticks, 0, 'no tick ran');
  assert.deepEqual(seen.messages, [[1, 0], [1, 1], [1, 2], [1, 3], [1, 4]]);
  assert.deepEqual(otherErrors(page), []);
  await page.close();
});

// The page's game on two machines, as its address asks: what is taken (the relay's address is the
// test's own, written in at RELAY), and what is refused in one line with no game started.
const kNetTaken = ['?host&relay=RELAY', '?host&relay=RELAY&room=abcdefgh',
                   '?join=RELAY/room/ABCDEFGH', '?join=wss://127.0.0.1:1/room/abcdefgh',
                   '?test&seed=2&host&relay=RELAY'];
const kNetRefused = [
  ['?host', /host needs the relay's address/],
  ['?host=1&relay=ws://127.0.0.1:7410', /host takes no value/],
  ['?host&host&relay=ws://127.0.0.1:7410', /host is given more than once/],
  ['?host&relay=ws://127.0.0.1:7410/room/ABCDEFGH', /has a path/],
  ['?host&relay=ws://127.0.0.1:7410/', /has a path/],
  ['?host&relay=ws://127.0.0.1', /has no port/],
  ['?host&relay=http://127.0.0.1:7410', /must start with ws:\/\/ or wss:\/\//],
  ['?relay=ws://127.0.0.1:7410', /relay is for a page that hosts/],
  ['?room=ABCDEFGH', /room is for a page that hosts/],
  ['?join=ws://127.0.0.1:7410/room/ABCDEFGH&room=ABCDEFGH', /room is for a page that hosts/],
  ['?host&relay=ws://127.0.0.1:7410&room=ABCDEFG', /room wants eight letters .*'ABCDEFG'/],
  ['?host&relay=ws://127.0.0.1:7410&room=ABCDEFGU', /room wants eight letters/],
  ['?host&relay=ws://127.0.0.1:7410&room=', /room wants eight letters/],
  ['?host&relay=ws://127.0.0.1:7410&room=A&room=B', /room is given more than once/],
  ['?join=ws://127.0.0.1:7410/room/ABCDEFGH&host&relay=ws://127.0.0.1:7410', /cannot both/],
  ['?join=ws://127.0.0.1:7410/room/', /names no room/],
  ['?join=ws://127.0.0.1:7410/ABCDEFGH', /names no room/],
  ['?join=ws://127.0.0.1:7410/room/ABCD/EFGH', /names no room/],
  ['?join=ws://127.0.0.1:7410/room/ABCDEFG', /names no room: a room's code is eight/],
  ['?join=ws://127.0.0.1:7410/room/ABCDEFGU', /names no room: a room's code is eight/],
  ['?join=ws://127.0.0.1:0/room/ABCDEFGH', /port/],
  ['?join=ws://127.0.0.1:7410/room/AB%0ACD',
   /'ws:\/\/127\.0\.0\.1:7410\/room\/AB\\x0aCD': the path holds/],
  ['?join=', /must start with ws:\/\//],
  ['?join=a&join=b', /join is given more than once/],
];

test('?host&relay= and ?join= are read strictly: taken, or refused in one line', async () => {
  const r = await relay();
  for (const taken of kNetTaken) {
    const address = taken.replace('RELAY', `ws://127.0.0.1:${r.port}`);
    const page = await h.openPage(site.browser, `${site.url}${address}`);
    assert.equal(await page.$('#error'), null, address);
    // No menu: the game window's sign waits for the other seat.
    assert.ok(await h.shown(page, 'game'), `${address}: the game window shows`);
    assert.ok(!(await h.shown(page, 'title')), `${address}: no menu`);
    assert.equal(await h.shown(page, 'share'), address.includes('host'),
                 `${address}: a link to share when it hosts`);
    assert.deepEqual(otherErrors(page), [], address);
    await page.close();
  }
  for (const [address, why] of kNetRefused) {
    const page = await h.openPage(site.browser, `${site.url}${address}`, { waitIdle: false });
    await page.waitForSelector('#error', { timeout: 5000 });
    const line = await page.$eval('#error', (error) => error.textContent);
    assert.match(line, /^The page's /, address);
    assert.match(line, why, address);
    assert.ok(!line.includes('\n'), `${address}: one line`);
    assert.equal(await page.$$eval('canvas', (all) => all.filter((c) => !c.hidden).length), 0,
                 `${address}: no menu, no game`);
    assert.deepEqual(page.errors, [], address);
    await page.close();
  }
});

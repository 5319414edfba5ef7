// The page around the game: its two canvases and their size, the touch controls, the link a host
// shares, the sound through Web Audio, fullscreen, the worker that keeps the page offline, the
// plain page after EXIT, and window.kurpo for tests. The C++ platform
// (web_platform.cpp) calls in here through KurpoPage; nothing here fetches anything.
var KurpoPage = (function () {
  'use strict';

  const params = new URLSearchParams(location.search);
  const testing = params.has('test');
  // By window: 0 the game window, 1 the title menu.
  // Each window's views of pictures in the program's memory: its own image, and a picture shown
  // in its place.
  const windows = ['game', 'title'].map((id) => ({
    id, canvas: null, context: null, views: [null, null], width: 0, height: 0,
  }));

  function windowOf(id) {
    const win = windows[id];
    if (!win.canvas) {
      win.canvas = document.getElementById(win.id);
      win.context = win.canvas.getContext('2d');
    }
    return win;
  }

  // Played by touch: from the first touch on the page, or from the start on a device whose main
  // pointer is a finger. Then the page places the canvases and the touch controls itself.
  let touch = window.matchMedia ? matchMedia('(pointer: coarse)').matches : false;
  let playersInGame = 0;
  // Each seat's controls: the pad's direction and the blow button's fingers, as bits in the
  // game's Control order (up, down, left, right, blow), and the bits pressed since the game last
  // asked, so that a tap shorter than a tick still counts once.
  const kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kBlow = 16;
  const seats = [0, 1].map(() => ({ pad: 0, padFinger: null, blowFingers: new Set(), pressed: 0 }));

  function heldBits(seat) {
    return seat.pad | (seat.blowFingers.size > 0 ? kBlow : 0);
  }

  // The pad read by angle: eight directions of 45 degrees, each a control or two, with a dead
  // zone in the middle where it holds none.
  const kSectors = [kRight, kUp | kRight, kUp, kUp | kLeft, kLeft, kDown | kLeft, kDown,
                    kDown | kRight];
  function padDirection(element, x, y) {
    const box = element.getBoundingClientRect();
    const dx = x - (box.left + box.width / 2);
    const dy = y - (box.top + box.height / 2);
    if (Math.hypot(dx, dy) < box.width * 0.12) return 0;
    const sector = Math.round(Math.atan2(-dy, dx) / (Math.PI / 4));
    return kSectors[(sector + 8) % 8];
  }

  function showKnob(element, bits) {
    const knob = element.firstElementChild;
    const x = (bits & kRight ? 1 : 0) - (bits & kLeft ? 1 : 0);
    const y = (bits & kDown ? 1 : 0) - (bits & kUp ? 1 : 0);
    const reach = x !== 0 && y !== 0 ? 24 : 32;
    knob.style.transform = `translate(${-50 + x * reach * 2.8}%, ${-50 + y * reach * 2.8}%)`;
  }

  function setPad(element, bits) {
    const seat = seats[Number(element.dataset.seat)];
    seat.pressed |= bits & ~seat.pad;
    seat.pad = bits;
    showKnob(element, bits);
  }

  function startTouch() {
    if (touch) return;
    touch = true;
    layout();
    if (Module['_kurpo_offers_changed']) Module['_kurpo_offers_changed']();
  }

  function listenToControls() {
    const controls = document.getElementById('controls');
    for (const pad of controls.querySelectorAll('.pad')) {
      pad.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        pad.setPointerCapture(event.pointerId);
        seats[Number(pad.dataset.seat)].padFinger = event.pointerId;
        setPad(pad, padDirection(pad, event.clientX, event.clientY));
      });
      pad.addEventListener('pointermove', (event) => {
        if (seats[Number(pad.dataset.seat)].padFinger !== event.pointerId) return;
        setPad(pad, padDirection(pad, event.clientX, event.clientY));
      });
      const lift = (event) => {
        const seat = seats[Number(pad.dataset.seat)];
        if (seat.padFinger !== event.pointerId) return;
        seat.padFinger = null;
        setPad(pad, 0);
      };
      for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
        pad.addEventListener(type, lift);
    }
    for (const blow of controls.querySelectorAll('.blow')) {
      const seat = seats[Number(blow.dataset.seat)];
      blow.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        blow.setPointerCapture(event.pointerId);
        if (seat.blowFingers.size === 0) seat.pressed |= kBlow;
        seat.blowFingers.add(event.pointerId);
        blow.classList.add('down');
        if (navigator.vibrate) navigator.vibrate(15);
      });
      const lift = (event) => {
        seat.blowFingers.delete(event.pointerId);
        if (seat.blowFingers.size === 0) blow.classList.remove('down');
      };
      for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
        blow.addEventListener(type, lift);
    }
    const pause = document.getElementById('pause');
    pause.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      pause.classList.add('down');
      Module['_kurpo_pause_pressed']();
    });
    for (const type of ['pointerup', 'pointercancel'])
      pause.addEventListener(type, () => pause.classList.remove('down'));
    // A long press offers no menu, over the game or its controls.
    document.addEventListener('contextmenu', (event) => {
      if (document.body.classList.contains('touch')) event.preventDefault();
    });
  }

  function letGoOfControls() {
    for (const seat of seats) {
      seat.pad = 0;
      seat.padFinger = null;
      seat.blowFingers.clear();
      seat.pressed = 0;
    }
    for (const pad of document.querySelectorAll('#controls .pad')) showKnob(pad, 0);
    for (const blow of document.querySelectorAll('#controls .blow')) blow.classList.remove('down');
  }

  // The height the link to share takes at the foot of the page, 0 while it is not shown.
  function shareHeight() {
    const share = document.getElementById('share');
    return share && !share.hidden ? share.offsetHeight : 0;
  }

  // The screen's safe area, inside a notch or rounded corners, in CSS pixels, above the link to
  // share.
  function safeArea() {
    const style = getComputedStyle(document.getElementById('safe'));
    const inset = (side) => parseFloat(style['padding' + side]) || 0;
    const left = inset('Left');
    const top = inset('Top');
    return { left, top, width: innerWidth - left - inset('Right'),
             height: Math.max(0, innerHeight - top - Math.max(inset('Bottom'), shareHeight())) };
  }

  function place(element, x, y, width, height) {
    element.style.left = `${x}px`;
    element.style.top = `${y}px`;
    element.style.width = `${width}px`;
    element.style.height = `${height}px`;
  }

  // Played by touch the sea takes the largest size that fits beside the controls, fractional and
  // sharp: in landscape they stand in the margins left and right of it, in portrait below it.
  // Each player's pad and blow button lie on their own side; alone, the pad is on the left and
  // the button on the right.
  function touchLayout() {
    const room = safeArea();
    const game = windows[0];
    const title = windows[1];
    const pad = Math.max(120, Math.min(200, Math.min(room.width, room.height) * 0.36));
    const blow = Math.max(64, Math.min(110, pad * 0.55));
    const gap = 12;
    const pause = 48;
    if (title.canvas && title.width > 0) {
      const scale = Math.min(room.width / title.width, room.height / title.height);
      const w = title.width * scale;
      const h = title.height * scale;
      title.canvas.style.width = `${w}px`;
      title.canvas.style.height = `${h}px`;
      title.canvas.style.left = `${room.left + (room.width - w) / 2}px`;
      title.canvas.style.top = `${room.top + (room.height - h) / 2}px`;
    }
    if (!game.canvas || game.width === 0) return;
    const landscape = room.width >= room.height;
    const column = pad + gap;
    const scale = landscape
      ? Math.min((room.width - 2 * column) / game.width, room.height / game.height)
      : Math.min(room.width / game.width, (room.height - pad - blow - 3 * gap) / game.height);
    const w = game.width * scale;
    const h = game.height * scale;
    const x = room.left + (room.width - w) / 2;
    const y = landscape ? room.top + (room.height - h) / 2 : room.top;
    game.canvas.style.width = `${w}px`;
    game.canvas.style.height = `${h}px`;
    game.canvas.style.left = `${x}px`;
    game.canvas.style.top = `${y}px`;

    const two = playersInGame === 2;
    const byId = (id) => document.getElementById(id);
    // Each side's area: the margin beside the sea, or the half of the room below it.
    const sides = landscape
      ? [{ x: room.left, y: room.top, w: x - room.left, h: room.height },
         { x: x + w, y: room.top, w: room.left + room.width - x - w, h: room.height }]
      : [{ x: room.left, y: y + h, w: room.width / 2, h: room.top + room.height - y - h },
         { x: room.left + room.width / 2, y: y + h, w: room.width / 2,
           h: room.top + room.height - y - h }];
    // A control of this size, centred across its side, its middle at this share of the side's
    // height. (Emscripten's minifier of this script takes no destructuring in loops.)
    const centred = (id, side, size, along) => place(byId(id), side.x + (side.w - size) / 2,
                                                     side.y + along * side.h - size / 2, size, size);
    if (landscape) {
      place(byId('pause'), sides[1].x + (sides[1].w - pause) / 2, room.top + gap, pause, pause);
    } else {
      place(byId('pause'), room.left + (room.width - pause) / 2, y + h + gap, pause, pause);
    }
    if (!two) {
      centred('pad', sides[0], pad, 0.6);
      centred('blow', sides[1], blow, 0.6);
    } else {
      const ids = [['pad', 'blow'], ['pad-2', 'blow-2']];
      for (let seat = 0; seat < 2; ++seat) {
        const side = sides[seat];
        if (landscape) {
          centred(ids[seat][0], side, pad, 0.45);
          centred(ids[seat][1], side, blow, 0.85);
        } else {
          const top = side.y + pause + 2 * gap;
          place(byId(ids[seat][0]), side.x + (side.w - pad) / 2, top, pad, pad);
          place(byId(ids[seat][1]), side.x + (side.w - blow) / 2, top + pad + gap, blow, blow);
        }
      }
    }
    byId('pad-2').hidden = !two;
    byId('blow-2').hidden = !two;
  }

  // On the desktop each canvas shows its window at the largest whole number of screen pixels per
  // window pixel that fits the page, sharp: a window pixel is a square block, never smoothed.
  function layout() {
    const controls = document.getElementById('controls');
    const playing = touch && playersInGame > 0 && windows[0].canvas && !windows[0].canvas.hidden;
    if (controls) controls.hidden = !playing;
    document.body.classList.toggle('touch', touch);
    if (touch) {
      touchLayout();
      return;
    }
    const ratio = window.devicePixelRatio || 1;
    // The canvas is centred: the link at the foot takes its height off both ends.
    const height = Math.max(0, innerHeight - 2 * shareHeight());
    for (const win of windows) {
      if (!win.canvas || win.width === 0) continue;
      const room = Math.min(innerWidth * ratio / win.width, height * ratio / win.height);
      const scale = Math.max(1, Math.floor(room));
      win.canvas.style.width = (win.width * scale / ratio) + 'px';
      win.canvas.style.height = (win.height * scale / ratio) + 'px';
    }
  }
  addEventListener('resize', layout);

  // The game's waits for its next event.
  let wake = null;
  let eventPending = false;
  let idleWaiters = [];
  // A test's calls of kurpo.tick(n), each waiting until the ticks asked for up to it have run.
  let ticksAsked = 0;
  let tickWaiters = [];
  // Why the test page refused its address, once it has.
  let refused = null;

  // Sound. Browsers start Web Audio only after the player has done something on the page, so it
  // starts with the first key or click; these listeners come before the game's own, so the key
  // that starts the sound is heard already.
  const clips = [];
  let audio = null;
  let muted = false;
  let voices = [];

  function startSound() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume().catch(() => {});
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    for (const clip of clips) {
      if (!clip) continue;
      clip.buffer = audio.createBuffer(1, clip.samples.length, clip.rate);
      clip.buffer.copyToChannel(clip.samples, 0);
    }
  }
  addEventListener('keydown', startSound, true);
  addEventListener('mousedown', startSound, true);
  addEventListener('pointerdown', startSound, true);
  addEventListener('touchend', startSound, true);
  addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') startTouch();
  }, true);

  // The worker that keeps the page for offline play. It is asked for once the program runs, when
  // the page has its script and wasm: a newer build's worker waiting meanwhile may then take over
  // for the next visit, since this page fetches nothing more of its own build.
  function keepForOffline() {
    // A test page runs what its test loads, as it is on the server.
    if (testing || !('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').then((registration) => {
      const takeOver = () => {
        if (registration.waiting) registration.waiting.postMessage('take-over');
      };
      takeOver();
      registration.addEventListener('updatefound', () => {
        const coming = registration.installing;
        if (!coming) return;
        coming.addEventListener('statechange', () => {
          if (coming.state === 'installed') takeOver();
        });
      });
    }).catch(() => {});
  }

  function silence() {
    for (const voice of voices) {
      voice.onended = null;
      voice.stop();
    }
    voices = [];
  }

  // The network links: the browser's WebSockets, by the program's number for each. A message
  // goes into the program's ring at once while the ring has room, and otherwise waits here, in
  // order, until the game takes one; a link whose backlog grows past kBacklogMax has a reader
  // that stopped, and is given up.
  const links = new Map();
  const kBacklogMax = 1024;

  // Copies what fits of a message into the program's inbox; whether the program took it.
  function deliver(id, link, bytes) {
    HEAPU8.set(bytes.subarray(0, Math.min(bytes.length, link.inboxSize)), link.inbox);
    return Module['_kurpo_link_message'](id, bytes.length) !== 0;
  }

  function forgetLink(id) {
    const link = links.get(id);
    if (!link) return;
    links.delete(id);
    link.socket.onopen = link.socket.onmessage = link.socket.onclose = null;
    if (link.socket.readyState <= WebSocket.OPEN) link.socket.close(1000);
  }

  // The socket closed (code 0: the script gave it up): the program hears why, once.
  function linkEnded(id, code, said) {
    const link = links.get(id);
    if (!link) return;
    forgetLink(id);
    const bytes = stringToUTF8(said, link.inbox, link.inboxSize);
    Module['_kurpo_link_closed'](id, code, bytes);
  }

  // The browser's list of pads, or null where it has none or refuses it.
  function browserPads() {
    try {
      return navigator.getGamepads ? navigator.getGamepads() : null;
    } catch {
      return null;
    }
  }

  function padIn(pads, slot) {
    let pad = null;
    try {
      pad = pads && slot < pads.length ? pads[slot] : null;
    } catch {
      pad = null;
    }
    return pad && pad.connected ? pad : null;
  }

  const page = {
    openLink(id, url, inbox, inboxSize) {
      let socket;
      try {
        socket = new WebSocket(url);
      } catch (error) {
        return stringToUTF8(String(error && error.message), inbox, inboxSize);
      }
      socket.binaryType = 'arraybuffer';
      const link = { socket, inbox, inboxSize, backlog: [] };
      links.set(id, link);
      socket.onopen = () => Module['_kurpo_link_opened'](id);
      socket.onmessage = (event) => {
        const bytes = typeof event.data === 'string' ? new TextEncoder().encode(event.data)
                                                     : new Uint8Array(event.data);
        if (link.backlog.length === 0 && deliver(id, link, bytes)) return;
        if (link.backlog.length >= kBacklogMax) {
          linkEnded(id, 0, `more than ${kBacklogMax} messages came that the game did not take`);
          return;
        }
        link.backlog.push(bytes);
      };
      socket.onclose = (event) => linkEnded(id, event.code, event.reason);
      return -1;
    },

    sendOnLink(id, at, size, bound) {
      const link = links.get(id);
      if (!link || link.socket.readyState !== WebSocket.OPEN) return false;
      if (link.socket.bufferedAmount + size > bound) return false;
      link.socket.send(HEAPU8.subarray(at, at + size));
      return true;
    },

    // The program has room again: the messages that waited go in, as many as it takes.
    refillLink(id) {
      const link = links.get(id);
      while (link && links.get(id) === link && link.backlog.length > 0 &&
             deliver(id, link, link.backlog[0])) {
        link.backlog.shift();
      }
    },

    forgetLink,

    createWindow(id, caption, width, height) {
      const win = windowOf(id);
      win.canvas.width = win.width = width;
      win.canvas.height = win.height = height;
      win.views = [null, null];
      // The page is named as the game window is.
      if (caption) document.title = caption;
      layout();
    },

    showWindow(id, shown) {
      windowOf(id).canvas.hidden = !shown;
      layout();
    },

    started() {
      listenToControls();
      keepForOffline();
    },

    touch() {
      return touch;
    },

    muted() {
      return muted;
    },

    playersInGame(players) {
      playersInGame = players;
      // The friend the link was for has come: the game needs the room.
      if (players > 0) document.getElementById('share').hidden = true;
      letGoOfControls();
      layout();
    },

    // The page's own address, asking to join the room at roomUrl: ':' and '/' stay as they are,
    // so that the link reads as the room's address does.
    showJoinLink(roomUrl) {
      const value = encodeURIComponent(roomUrl).replace(/%3A/gi, ':').replace(/%2F/gi, '/');
      const href = `${location.origin}${location.pathname}?join=${value}`;
      const link = document.getElementById('share-link');
      link.href = href;
      // A narrow screen breaks the line before the query and before the room's code, rather than
      // inside the code.
      const code = href.lastIndexOf('/') + 1;
      const query = href.indexOf('?');
      link.replaceChildren(href.slice(0, query), document.createElement('wbr'),
                           href.slice(query, code), document.createElement('wbr'),
                           href.slice(code));
      const copy = document.getElementById('share-copy');
      copy.hidden = !(navigator.clipboard && window.isSecureContext);
      copy.onclick = () => {
        navigator.clipboard.writeText(href).then(() => { copy.textContent = 'Copied'; },
                                                 () => { copy.textContent = 'Copy failed'; });
      };
      document.getElementById('share').hidden = false;
      layout();
    },

    // What the touch controls of a seat hold now, and whatever was pressed since the last time.
    controlsHeld(seat) {
      const controls = seats[seat];
      const bits = heldBits(controls) | controls.pressed;
      controls.pressed = 0;
      return bits;
    },

    letGoOfControls,

    // The picture lies in the program's memory as R, G, B, A bytes; one ImageData over it serves
    // every frame, made again only when the memory has grown or the picture has moved. Only rows
    // top to bottom - 1 go onto the canvas, which keeps the others as they were.
    putImage(id, which, at, width, height, top, bottom) {
      const win = windowOf(id);
      let view = win.views[which];
      if (!view || view.image.data.buffer !== HEAPU8.buffer || view.at !== at ||
          view.image.width !== width || view.image.height !== height) {
        view = { at, image: new ImageData(
          new Uint8ClampedArray(HEAPU8.buffer, at, width * height * 4), width, height) };
        win.views[which] = view;
      }
      win.context.putImageData(view.image, 0, 0, 0, top, width, bottom - top);
    },

    testing,

    // The address's settings as written; the program reads them as kurpo-trace reads its options.
    settingTimes(name) {
      return params.getAll(name).length;
    },

    settingText(name, out, size) {
      const text = params.get(name);
      if (text === null) return -1;
      if (size > 0) stringToUTF8(text, out, size);
      return lengthBytesUTF8(text);
    },

    // A setting the program cannot take: the page says why and runs no game.
    refuse(why) {
      refused = why;
      const line = document.createElement('p');
      line.id = 'error';
      line.textContent = why;
      document.body.append(line);
    },

    // Settles the calls of kurpo.tick whose ticks have all run; returns whether there were any.
    ticksRun(ticks) {
      // Waiters come in the order of their goals: most ticks settle none, and cost no search.
      if (tickWaiters.length === 0 || tickWaiters[0].goal > ticks) return false;
      const done = tickWaiters.filter((waiter) => waiter.goal <= ticks);
      if (done.length === 0) return false;
      tickWaiters = tickWaiters.filter((waiter) => waiter.goal > ticks);
      for (const waiter of done) waiter.resolve();
      return true;
    },

    // The pads the page reads: the browser's announcement of one wakes the program to read it.
    listenForPads() {
      addEventListener('gamepadconnected', () => Module['_kurpo_pad_connected']());
    },

    // Copies what the game reads of the pad in a slot into the program's memory: its id (cut to
    // idSize - 1 bytes), whether each of the buttons whose numbers lie at buttonAt is pressed, and
    // its first axisCount axes. However many buttons and axes the pad has, no more is copied.
    // Returns whether a pad is in the slot.
    readPad(slot, idAt, idSize, buttonAt, buttonCount, pressedAt, axesAt, axisCount) {
      const pad = padIn(browserPads(), slot);
      if (!pad) return 0;
      stringToUTF8(String(pad.id), idAt, idSize);
      const buttons = pad.buttons || [];
      for (let b = 0; b < buttonCount; ++b) {
        const button = buttons[HEAP32[(buttonAt >> 2) + b]];
        const pressed =
          typeof button === 'object' && button !== null ? button.pressed : button === 1;
        HEAP32[(pressedAt >> 2) + b] = pressed ? 1 : 0;
      }
      const axes = pad.axes || [];
      for (let a = 0; a < axisCount; ++a) {
        HEAPF64[(axesAt >> 3) + a] = a < axes.length ? +axes[a] : 0;
      }
      return 1;
    },

    // Which of the first `slots` slots hold a pad, as bits.
    padSlots(slots) {
      const pads = browserPads();
      let bits = 0;
      for (let slot = 0; slot < slots; ++slot) {
        if (padIn(pads, slot)) bits |= 1 << slot;
      }
      return bits;
    },

    fillRandom(out, count) {
      crypto.getRandomValues(HEAPU32.subarray(out >> 2, (out >> 2) + count));
    },

    waitForEvent() {
      if (eventPending) {
        eventPending = false;
        return Promise.resolve();
      }
      return new Promise((resolve) => { wake = resolve; });
    },

    eventQueued() {
      eventPending = true;
      if (!wake) return;
      const resume = wake;
      wake = null;
      eventPending = false;
      resume();
    },

    idle() {
      const waiters = idleWaiters;
      idleWaiters = [];
      for (const resolve of waiters) resolve();
    },

    loadSound(n, at, count, rate) {
      const samples = new Float32Array(count);
      const from = HEAP16.subarray(at >> 1, (at >> 1) + count);
      for (let i = 0; i < count; ++i) samples[i] = from[i] / 32768;
      clips[n] = { samples, rate, buffer: null };
    },

    // With every voice busy, the effect that started first gives way.
    playSounds(set, voiceCount) {
      if (!audio || muted) return;
      for (let n = 0; n < 32; ++n) {
        if ((set & (1 << n)) === 0 || !clips[n] || !clips[n].buffer) continue;
        if (voices.length >= voiceCount) {
          const oldest = voices.shift();
          oldest.onended = null;
          oldest.stop();
        }
        const voice = audio.createBufferSource();
        voice.buffer = clips[n].buffer;
        voice.connect(audio.destination);
        voice.onended = () => { voices = voices.filter((v) => v !== voice); };
        voice.start();
        voices.push(voice);
      }
    },

    silenceSounds: silence,

    // M: muting also stops what is playing.
    toggleMute() {
      muted = !muted;
      if (muted) silence();
    },

    // As far as the browser allows: a page may ask for fullscreen only while handling a key or a
    // click. On the screen the canvas then grows by whole numbers, on black.
    toggleFullscreen() {
      const root = document.documentElement;
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      } else if (root.requestFullscreen) {
        root.requestFullscreen().catch(() => {});
      }
    },

    // EXIT: the game is over and the page becomes a plain one that offers another game.
    end(status) {
      silence();
      if (audio) audio.close().catch(() => {});
      audio = null;
      removeEventListener('resize', layout);
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      const heading = document.createElement('h1');
      heading.textContent = 'Kurpo';
      const note = document.createElement('p');
      note.textContent = status === 0 ? 'Thanks for playing.' : 'The game stopped.';
      const again = document.createElement('button');
      again.id = 'again';
      again.textContent = 'Play again';
      again.addEventListener('click', () => location.reload());
      document.body.className = 'ended';
      document.body.replaceChildren(heading, note, again);
      again.focus();
    },
  };

  // A count of ticks as a refusal shows it.
  function shown(value) {
    try {
      if (typeof value === 'string') return JSON.stringify(value);
      return typeof value === 'bigint' ? `${value}n` : String(value);
    } catch {
      return `a value of type ${typeof value}`;
    }
  }

  // A test's hands on the links, through a buffer of the program's: addresses and messages are
  // written into it before a call and read from it after.
  function testLinks() {
    const buffer = () => Module['_kurpo_test_buffer']();
    const size = () => Module['_kurpo_test_buffer_size']();
    const text = (bytes) => UTF8ToString(buffer(), bytes);
    const states = ['connecting', 'open', 'closed'];
    return {
      open(url, connectMilliseconds = 0) {
        const bytes = stringToUTF8(String(url), buffer(), size());
        return Module['_kurpo_test_link_open'](bytes, connectMilliseconds);
      },
      state: (n) => states[Module['_kurpo_test_link_state'](n)] || 'none',
      reason: (n) => text(Module['_kurpo_test_link_reason'](n)),
      send(n, bytes) {
        if (bytes.length > size()) return false;
        HEAPU8.set(bytes, buffer());
        return Module['_kurpo_test_link_send'](n, bytes.length) !== 0;
      },
      // The next message that came, or null.
      receive(n) {
        const bytes = Module['_kurpo_test_link_receive'](n);
        if (bytes < 0) return null;
        return Array.from(HEAPU8.subarray(buffer(), buffer() + Math.min(bytes, size())));
      },
      close: (n) => Module['_kurpo_test_link_close'](n),
      drop: (n) => Module['_kurpo_test_link_drop'](n),
    };
  }

  // For tests and the curious: window.kurpo.ticks counts the ticks run so far; in a test page
  // (?test&seed=N) ticks come only from kurpo.tick(n), whose promise settles once its n ticks,
  // after those of the calls before it, have run, and refuses at once a count that is not a
  // whole number from 1 to 2^53 - 1; kurpo.ticksOwed counts the ticks asked for and not yet run.
  // kurpo.idle() settles at the game's next wait.
  window.kurpo = {
    testing,
    get ticks() { return Module['_kurpo_ticks'] ? Module['_kurpo_ticks']() : 0; },
    get ticksOwed() { return Module['_kurpo_ticks_owed'] ? Module['_kurpo_ticks_owed']() : 0; },
    get tickMilliseconds() {
      return Module['_kurpo_tick_milliseconds'] ? Module['_kurpo_tick_milliseconds']() : 0;
    },
    get muted() { return muted; },
    idle() {
      // The game is waiting for its next event.
      if (wake) return Promise.resolve();
      return new Promise((resolve) => idleWaiters.push(resolve));
    },
    // The Net events the game has taken: each tells it a link has a message or a new state.
    get netEvents() { return Module['_kurpo_net_events'] ? Module['_kurpo_net_events']() : 0; },
    // The game's own frames on the game canvas, signs left out: on two machines a tick's frame
    // comes when both seats' records are there, after the call of kurpo.tick that asked for it.
    get gameFrames() {
      return Module['_kurpo_game_frames'] ? Module['_kurpo_game_frames']() : 0;
    },
    // The players of the game in play, 0 while none is: a game on two machines has one at each.
    get playersInGame() { return playersInGame; },
    // In a test page: links opened through the page's platform as the game opens them, by a
    // number of the test's (open gives it, or -1). connectMilliseconds 0 waits as long as the
    // game does; messages are arrays of bytes; a state is 'connecting', 'open' or 'closed'.
    link: testing ? testLinks() : undefined,
    tick(n = 1) {
      if (!testing) return Promise.reject(new Error('kurpo.tick needs a test page (?test)'));
      if (refused !== null) {
        return Promise.reject(
          new Error(`kurpo.tick: the test page refused its address: ${refused}`));
      }
      if (!Number.isSafeInteger(n) || n < 1) {
        return Promise.reject(new RangeError(
          `kurpo.tick wants a whole number of ticks from 1 to ${Number.MAX_SAFE_INTEGER}, ` +
          `not ${shown(n)}`));
      }
      ticksAsked += n;
      const goal = ticksAsked;
      return new Promise((resolve) => {
        tickWaiters.push({ goal, resolve });
        Module['_kurpo_owe_ticks'](n);
      });
    },
  };

  return page;
})();

// The page around the game: its two canvases and their size, the sound through Web Audio,
// fullscreen, the plain page after EXIT, and window.kurpo for tests. The C++ platform
// (web_platform.cpp) calls in here through KurpoPage; nothing here fetches anything.
var KurpoPage = (function () {
  'use strict';

  const params = new URLSearchParams(location.search);
  const testing = params.has('test');
  // By window: 0 the game window, 1 the title menu.
  const windows = ['game', 'title'].map((id) => ({
    id, canvas: null, context: null, image: null, imageAt: -1, width: 0, height: 0,
  }));

  function windowOf(id) {
    const win = windows[id];
    if (!win.canvas) {
      win.canvas = document.getElementById(win.id);
      win.context = win.canvas.getContext('2d');
    }
    return win;
  }

  // Each canvas shows its window at the largest whole number of screen pixels per window pixel
  // that fits the page, sharp: a window pixel is a square block, never smoothed.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    for (const win of windows) {
      if (!win.canvas || win.width === 0) continue;
      const room = Math.min(innerWidth * ratio / win.width, innerHeight * ratio / win.height);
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

  function silence() {
    for (const voice of voices) {
      voice.onended = null;
      voice.stop();
    }
    voices = [];
  }

  const page = {
    createWindow(id, caption, width, height) {
      const win = windowOf(id);
      win.canvas.width = win.width = width;
      win.canvas.height = win.height = height;
      win.image = null;
      // The page is named as the game window is.
      if (caption) document.title = caption;
      layout();
    },

    showWindow(id, shown) {
      windowOf(id).canvas.hidden = !shown;
      layout();
    },

    // The window's picture lies in the program's memory as R, G, B, A bytes; one ImageData over
    // it serves every frame, made again only when the memory has grown.
    putImage(id, at, width, height) {
      const win = windowOf(id);
      if (!win.image || win.image.data.buffer !== HEAPU8.buffer || win.imageAt !== at) {
        win.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, width * height * 4),
                                  width, height);
        win.imageAt = at;
      }
      win.context.putImageData(win.image, 0, 0);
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
      let pad = null;
      try {
        const pads = navigator.getGamepads ? navigator.getGamepads() : null;
        pad = pads && slot < pads.length ? pads[slot] : null;
      } catch {
        pad = null;
      }
      if (!pad || !pad.connected) return 0;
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

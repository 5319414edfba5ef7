// The platform in a web page. The C++ side keeps the event queue, the held keys, the pads and the
// tick's schedule; the page's script (web_page.js, reached through the EM_JS calls below) keeps
// the canvases, the sound and the page around them. Nothing here throws: exceptions are off in
// this build.
#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/option_number.h"
#include "base/quoted.h"
#include "platform/shown_rows.h"
#include "platform/splitmix.h"
#include "platform/tick_schedule.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_link.h"
#include "platform/web/web_pads.h"
#include "platform/web/web_test_links.h"

namespace kurpo {

namespace {

using web::KeepFromBrowser;
using web::VirtualKeyOf;

constexpr int kM = 77;
constexpr int kF11 = 122;

// clang-format off
EM_JS(void, PageCreateWindow, (int id, const char* caption, int width, int height), {
  KurpoPage.createWindow(id, UTF8ToString(caption), width, height);
});
EM_JS(void, PageShowWindow, (int id, int shown), { KurpoPage.showWindow(id, shown !== 0); });
// Rows top .. bottom - 1 of the picture, whose pixels are the canvas's bytes, go onto the canvas;
// the rest stays as it is there. `which` tells the window's own image (0) from a picture shown in
// its place (1), each seen through an ImageData of its own.
EM_JS(void, PagePutImage,
      (int id, int which, const void* pixels, int width, int height, int top, int bottom), {
  KurpoPage.putImage(id, which, pixels, width, height, top, bottom);
});
EM_JS(int, PageTesting, (), { return KurpoPage.testing ? 1 : 0; });
// How many times the address names a setting.
EM_JS(int, PageSettingTimes, (const char* name), {
  return KurpoPage.settingTimes(UTF8ToString(name));
});
// The bytes of the setting's first value as UTF-8, or -1 when the address has none; the value goes
// into out, cut to size - 1 bytes, when size is not 0.
EM_JS(int, PageSettingText, (const char* name, char* out, int size), {
  return KurpoPage.settingText(UTF8ToString(name), out, size);
});
EM_JS(void, PageRefuse, (const char* why), { KurpoPage.refuse(UTF8ToString(why)); });
// The ticks taken so far are done; returns whether that settles a test's call of kurpo.tick.
EM_JS(int, PageTicksRun, (double ticks), { return KurpoPage.ticksRun(ticks) ? 1 : 0; });
EM_JS(void, PageListenForPads, (), { KurpoPage.listenForPads(); });
EM_JS(void, PageFillRandom, (uint32_t* out, int count), { KurpoPage.fillRandom(out, count); });
EM_ASYNC_JS(void, PageWaitForEvent, (), { await KurpoPage.waitForEvent(); });
EM_JS(void, PageEventQueued, (), { KurpoPage.eventQueued(); });
EM_JS(void, PageIdle, (), { KurpoPage.idle(); });
EM_JS(void, PageLoadSound, (int n, const int16_t* samples, int count, int rate), {
  KurpoPage.loadSound(n, samples, count, rate);
});
EM_JS(void, PagePlaySounds, (uint32_t set, int voices), { KurpoPage.playSounds(set, voices); });
EM_JS(void, PageSilenceSounds, (), { KurpoPage.silenceSounds(); });
EM_JS(void, PageToggleMute, (), { KurpoPage.toggleMute(); });
EM_JS(void, PageToggleFullscreen, (), { KurpoPage.toggleFullscreen(); });
EM_JS(void, PageEnd, (int status), { KurpoPage.end(status); });
EM_JS(void, PageStarted, (), { KurpoPage.started(); });
EM_JS(int, PageTouch, (), { return KurpoPage.touch() ? 1 : 0; });
EM_JS(int, PageMuted, (), { return KurpoPage.muted() ? 1 : 0; });
EM_JS(void, PagePlayersInGame, (int players), { KurpoPage.playersInGame(players); });
EM_JS(int, PageControlsHeld, (int seat), { return KurpoPage.controlsHeld(seat); });
EM_JS(void, PageLetGoOfControls, (), { KurpoPage.letGoOfControls(); });
EM_ASYNC_JS(void, PageNeverReturn, (), { await new Promise(() => {}); });
// clang-format on

static_assert(Rgb(1, 2, 3) == 0xFF030201u, "the page's images hold the canvas's bytes");

// A put of rows on the canvas costs about what eight rows more cost: rows drawn on closer than
// that go in one.
constexpr int32_t kRowsApartForTwoPuts = 8;

// A browser's timeout may come a little early; that still is the tick.
constexpr int64_t kTickEarlyMicroseconds = 1000;

class EventQueue {
 public:
  // A full queue drops the event: a page that has not run for a while needs no flood of keys.
  bool Push(const Event& event) {
    if (count_ == events_.size()) return false;
    events_[(first_ + count_) % events_.size()] = event;
    ++count_;
    return true;
  }
  bool Take(Event& event) {
    if (count_ == 0) return false;
    event = events_[first_];
    first_ = (first_ + 1) % events_.size();
    --count_;
    return true;
  }

 private:
  std::array<Event, 64> events_{};
  size_t first_ = 0;
  size_t count_ = 0;
};

// A long run of a test's ticks gives the browser its turn after this many, so that the page stays
// alive and a test can watch the run.
constexpr int kTicksBetweenTurns = 256;

class WebPlatform final : public Platform {
 public:
  explicit WebPlatform(const PageSettings& settings)
      : testing_(settings.testing), testSeed_(settings.seed) {
    EmscriptenVisibilityChangeEvent visibility{};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
      hidden_ = visibility.hidden != 0;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &OnKeyDown);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &OnKeyUp);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &OnBlur);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &OnFocus);
    emscripten_set_visibilitychange_callback(this, true, &OnVisibility);
    PageListenForPads();
    emscripten_set_mousedown_callback("#title", this, true, &OnMouseDown);
    emscripten_set_mousedown_callback("#game", this, true, &OnMouseDown);
    PageStarted();
  }

  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  void CreateWindow(WindowId id, const WindowStyle& style) override {
    Window& window = slot(id);
    window.exists = true;
    window.shown = false;
    window.image = Image(style.width, style.height);
    window.shownRows = ShownRows{};
    window.insteadOnCanvas = false;
    PageCreateWindow(int(id), style.caption, style.width, style.height);
    PageShowWindow(int(id), 0);
    if (id == WindowId::Game) StartTimer();
  }

  void ShowWindow(WindowId id) override {
    Window& window = slot(id);
    if (!window.exists) return;
    window.shown = true;
    // The canvas kept what it had while hidden, but that may be another window's last picture.
    window.shownRows.Forget();
    window.insteadOnCanvas = false;
    Present(id);
    PageShowWindow(int(id), 1);
  }

  void HideWindow(WindowId id) override {
    slot(id).shown = false;
    PageShowWindow(int(id), 0);
  }

  void DestroyWindow(WindowId id) override {
    Window& window = slot(id);
    if (id == WindowId::Game) StopTimer();
    window.exists = false;
    window.shown = false;
    window.instead = nullptr;
    PageShowWindow(int(id), 0);
  }

  bool IsWindowShown(WindowId id) const override { return slot(id).shown; }
  Image& WindowImage(WindowId id) override { return slot(id).image; }
  void Repaint(WindowId id) override {
    const Window& window = slot(id);
    if (id == WindowId::Game && window.shown && window.instead == nullptr) ++gameFrames_;
    Present(id);
  }
  // A picture is drawn anew only before it is handed over again.
  void ShowInstead(WindowId id, const Image* picture) override {
    Window& window = slot(id);
    window.instead = picture;
    window.insteadOnCanvas = false;
  }

  Event WaitEvent() override {
    Event event;
    while (!PollEvent(event)) {
      // Nothing to do: a test waiting for the program to be idle hears it now.
      ticksSinceTurn_ = 0;
      PageIdle();
      PageWaitForEvent();
    }
    return event;
  }

  bool PollEvent(Event& event) override {
    TickDone();
    if (queue_.Take(event)) {
      if (event.type == EventType::Timer) TimerTaken();
      if (event.type == EventType::Net) {
        netPending_ = false;
        ++netEventsTaken_;
      }
      return true;
    }
    if (testing_ && ticksOwed_ > 0 && slot(WindowId::Game).exists) {
      --ticksOwed_;
      event = Event{EventType::Timer, WindowId::Game, 0, 0, 0};
      TimerTaken();
      return true;
    }
    return false;
  }

  // A page is closed by the browser, which asks the program nothing.
  bool CloseRequested() override { return false; }

  bool KeyHeld(int keyCode) override {
    const bool key = keyCode >= 0 && keyCode < int(held_.size()) && held_[size_t(keyCode)];
    return key || pads_.Holds(keyCode);
  }

  // The page's touch controls, read as the tick begins.
  uint8_t ControlsHeld(int16_t seat) override {
    return seat == 0 || seat == 1 ? uint8_t(PageControlsHeld(seat)) : 0;
  }
  void PlayersInGame(int16_t players) override { PagePlayersInGame(players); }
  // A browser keeps Ctrl+= and Ctrl+- for its own zoom; F11 and M work in the game.
  Offers PlayerOffers() const override {
    Offers offers;
    offers.scaleKeys = false;
    offers.touch = PageTouch() != 0;
    offers.soundOn = PageMuted() == 0;
    return offers;
  }

  // What the page offers has changed (it has been touched): a sign that is up says so.
  void OffersChanged() { Post(Event{EventType::OffersChanged, WindowId::Game, 0, 0, 0}); }

  // The pause button on the screen, for the game window when it is there.
  void PausePressed() {
    if (slot(WindowId::Game).shown) Post(Event{EventType::Pause, WindowId::Game, 0, 0, 0});
  }

  // Events that come meanwhile wait in the queue; the page itself stays alive.
  void Sleep(int milliseconds) override { emscripten_sleep(unsigned(std::max(0, milliseconds))); }

  [[noreturn]] void EndProgram(int status) override {
    StopTimer();
    links_.CloseAll();
    ended_ = true;
    PageEnd(status);
    for (;;)
      PageNeverReturn();
  }

  uint64_t SeedRandomFromClock() override {
    if (testing_) {
      generator_.state = testSeed_;
      return generator_.state;
    }
    std::array<uint32_t, 2> noise{};
    PageFillRandom(noise.data(), int(noise.size()));
    generator_.state = (uint64_t(noise[0]) << 32 | noise[1]) ^ uint64_t(emscripten_get_now() * 1e3);
    return generator_.state;
  }
  void SeedRandom(uint64_t seed) override { generator_.state = seed; }

  double Random() override { return generator_.NextUnit(); }
  uint64_t RandomState() const override { return generator_.state; }

  void LoadSounds(std::span<const SoundClip> clips) override {
    for (size_t n = 0; n < clips.size() && n < 32; ++n) {
      if (clips[n].samples == nullptr || clips[n].count <= 0) continue;
      PageLoadSound(int(n), clips[n].samples, clips[n].count, kSoundRate);
    }
  }
  void PlaySounds(SoundSet effects) override { PagePlaySounds(effects, kSoundVoices); }
  void SilenceSounds() override { PageSilenceSounds(); }

  int64_t NetMilliseconds() override { return int64_t(emscripten_get_now()); }
  std::unique_ptr<NetLink> OpenLink(std::string_view url) override { return links_.Open(url); }
  // A test page's link may give up on a silent server sooner than the game's does.
  std::unique_ptr<NetLink> OpenLink(std::string_view url, int connectMilliseconds) {
    return links_.Open(url, connectMilliseconds);
  }

  int64_t Ticks() const { return ticks_; }
  // The Net events the game has taken.
  uint64_t NetEventsTaken() const { return netEventsTaken_; }
  // The game's own frames put on its canvas, signs left out: a game on two machines draws one
  // when a tick runs, which is not always at a timer event.
  uint64_t GameFrames() const { return gameFrames_; }
  uint64_t TicksOwed() const { return ticksOwed_; }
  double TickMilliseconds() const { return tickMilliseconds_; }

  // Asked by the page's script: a test's ticks, run one after another as the timer would. The
  // count owed only grows, and stops at its largest rather than wrap.
  void OweTicks(uint64_t count) {
    if (!testing_ || count == 0) return;
    ticksOwed_ = count > std::numeric_limits<uint64_t>::max() - ticksOwed_
                     ? std::numeric_limits<uint64_t>::max()
                     : ticksOwed_ + count;
    PageEventQueued();
  }

  // The browser has shown the page a pad.
  void PadAnnounced() {
    pads_.LookNext();
    // Without a use for ticks the next look may be a second away; the pad is read at the next.
    if (timer_ != 0 && !ticksWanted_) {
      emscripten_clear_timeout(timer_);
      ArmTimer(TimerNow());
    }
  }

 private:
  struct Window {
    bool exists = false;
    bool shown = false;
    // In the canvas's bytes: one buffer for the window's whole life, which the page sees through
    // one ImageData.
    Image image;
    const Image* instead = nullptr;  // shown in place of the image while set
    bool insteadOnCanvas = false;    // the canvas holds that picture as it was handed over
    ShownRows shownRows;             // which of the image's rows the canvas lacks
  };

  Window& slot(WindowId id) { return windows_[size_t(id)]; }
  const Window& slot(WindowId id) const { return windows_[size_t(id)]; }

  // The canvas keeps the last picture put on it, so only the rows that changed since go there,
  // straight from the image.
  void Present(WindowId id) {
    Window& window = slot(id);
    if (!window.exists || !window.shown) return;
    if (window.instead != nullptr) {
      // A picture in the image's place is no drawing of the image's: all of it goes once, and the
      // whole image after it. A paused game's ticks leave it as it is.
      window.shownRows.Forget();
      if (window.insteadOnCanvas) return;
      window.insteadOnCanvas = true;
      Put(id, 1, *window.instead, RowBand{0, window.instead->height});
      return;
    }
    window.shownRows.TakeRuns(window.image, kRowsApartForTwoPuts,
                              [&](RowBand rows) { Put(id, 0, window.image, rows); });
  }

  static void Put(WindowId id, int which, const Image& picture, RowBand band) {
    if (band.Empty() || picture.width <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) {
      return;
    }
    PagePutImage(int(id), which, picture.pixels.data(), picture.width, picture.height, band.top,
                 band.bottom);
  }

  // A test page times its ticks inside the program, where the clock is finer than the page's:
  // from the moment a tick is taken until the game asks for its next event, its frame's trip to
  // the canvas included. Play itself never reads the clock for this, and a test page reads it
  // once a tick: a tick taken straight after the last one was done starts when that one ended.
  // The tick is done then, and a test's call that waits for it hears so before the ticks owed to
  // later calls run; a long run gives the browser its turn now and then.
  void TickDone() {
    if (tickStart_ < 0) return;
    const double now = emscripten_get_now();
    tickMilliseconds_ += now - tickStart_;
    tickStart_ = -1;
    nextTickFrom_ = now;
    const bool settled = PageTicksRun(double(ticks_)) != 0;
    if (++ticksSinceTurn_ >= kTicksBetweenTurns || settled) {
      ticksSinceTurn_ = 0;
      // The browser's turn, or the test's wait for its next call, is no part of a tick.
      nextTickFrom_ = -1;
      if (ticksOwed_ > 0) emscripten_sleep(0);
    }
  }

  // The player looks elsewhere: the page's tab is hidden or its window has lost the focus.
  bool Away() const { return hidden_ || !focused_; }

  bool Post(const Event& event) {
    if (ended_ || !queue_.Push(event)) return false;
    PageEventQueued();
    return true;
  }

  // A link has news. One Net event waits in the queue at most: the game takes every message and
  // reads every state when it hears one. It wakes the game's wait whatever the wait is for, a
  // late tick with no timer due included.
  static void OnLinkNews(void* self) {
    auto& platform = *static_cast<WebPlatform*>(self);
    if (!platform.netPending_)
      platform.netPending_ = platform.Post(Event{EventType::Net, WindowId::Game, 0, 0, 0});
  }

  // Key presses go to the window on the screen, as a focused window gets them.
  bool FocusedWindow(WindowId& id) const {
    if (slot(WindowId::Title).shown) {
      id = WindowId::Title;
      return true;
    }
    if (slot(WindowId::Game).shown) {
      id = WindowId::Game;
      return true;
    }
    return false;
  }

  PadScreen PadTarget() const {
    WindowId id = WindowId::Game;
    if (!focused_ || !FocusedWindow(id)) return PadScreen::Nowhere;
    return id == WindowId::Title ? PadScreen::Menu : PadScreen::Game;
  }

  // The tick is taken: the pads are read now, so its poll of held keys sees them as they are.
  void TimerTaken() {
    timerPending_ = false;
    ++ticks_;
    if (testing_) {
      tickStart_ = nextTickFrom_ >= 0 ? nextTickFrom_ : emscripten_get_now();
      nextTickFrom_ = -1;
    }
    ReadPads(/*wake=*/false);
  }

  // The presses the pads give join the queue; outside a tick the program may be waiting for one.
  void ReadPads(bool wake) {
    const PadScreen screen = PadTarget();
    pads_.Update(screen, [this, screen, wake](int keyCode) {
      const WindowId id = screen == PadScreen::Menu ? WindowId::Title : WindowId::Game;
      const Event press{EventType::KeyDown, id, keyCode, 0, 0};
      if (wake) {
        Post(press);
      } else {
        queue_.Push(press);
      }
    });
  }

  // The tick keeps an absolute schedule: tick n falls due at start + n x 100 ms, so a late tick
  // does not delay the ones after it; at most one waits in the queue, and ticks missed while the
  // page was busy or in the background are skipped, never made up in a burst.
  void StartTimer() {
    StopTimer();
    if (testing_) return;
    timerStart_ = emscripten_get_now();
    schedule_ = TickSchedule{};
    timerPending_ = false;
    timer_ = emscripten_set_timeout(&OnTimer, schedule_.Until(0) / 1000.0, this);
  }

  void StopTimer() {
    if (timer_ != 0) emscripten_clear_timeout(timer_);
    timer_ = 0;
  }

  static void OnTimer(void* self) { static_cast<WebPlatform*>(self)->Fired(); }

  int64_t TimerNow() const { return int64_t((emscripten_get_now() - timerStart_) * 1000); }

  // While the menu waits or the game is paused, the tick has nothing to do: the game hears none,
  // and the page wakes only to read the pads, on the schedule while one is known and once a second
  // while none is.
  void Fired() {
    timer_ = 0;
    const int64_t now = TimerNow();
    if (schedule_.Until(now + kTickEarlyMicroseconds) == 0) {
      if (!ticksWanted_) {
        pads_.LookNext();
        ReadPads(/*wake=*/true);
      } else if (!timerPending_) {
        timerPending_ = true;
        Post(Event{EventType::Timer, WindowId::Game, 0, 0, 0});
      }
      schedule_.Take(now);
    }
    ArmTimer(now);
  }

  void ArmTimer(int64_t now) {
    const int64_t wait = ticksWanted_ || pads_.LookDue()
                             ? schedule_.Until(now)
                             : schedule_.Until(now, web::WebPads::kTicksBetweenLooks);
    timer_ = emscripten_set_timeout(&OnTimer, std::max(1.0, double(wait) / 1000.0), this);
  }

  // The timer armed may fire early; it finds no tick due and waits again.
  void SlipTicks(int64_t microseconds) override { schedule_.Slip(microseconds); }

  void WantTicks(bool wanted) override {
    if (wanted == ticksWanted_) return;
    ticksWanted_ = wanted;
    // A game that starts while the page is away hears so at once, as a window of the desktop that
    // loses the focus tells it: the page may have turned away while the menu showed its choice,
    // when the game window was not yet there to hear it.
    if (wanted && Away()) Post(Event{EventType::Away, WindowId::Game, 0, 0, 0});
    // A test page's ticks come from the test alone; elsewhere a tick wanted again falls due on
    // the schedule, after those skipped meanwhile.
    if (testing_ || timer_ == 0 || !wanted) return;
    const int64_t now = TimerNow();
    schedule_.SkipPast(now);
    emscripten_clear_timeout(timer_);
    ArmTimer(now);
  }

  static int KeyCodeOf(const EmscriptenKeyboardEvent& key) {
    return VirtualKeyOf(key.code, key.key, int(key.keyCode));
  }

  static EM_BOOL OnKeyDown(int /*type*/, const EmscriptenKeyboardEvent* key, void* self) {
    return static_cast<WebPlatform*>(self)->KeyDown(*key) ? EM_TRUE : EM_FALSE;
  }

  // Returns whether the browser must not act on the key as well.
  bool KeyDown(const EmscriptenKeyboardEvent& key) {
    // Once the game has ended, the page's keys are the browser's again: Enter and Space press
    // its button.
    if (ended_) return false;
    // Keys come only to a page with the focus.
    focused_ = true;
    const int keyCode = KeyCodeOf(key);
    const bool keep = KeepFromBrowser(keyCode);
    WindowId id = WindowId::Game;
    if (keyCode == 0 || !FocusedWindow(id)) return keep;
    const bool fullscreenKey = keyCode == kF11 || (keyCode == vk::Return && key.altKey != 0);
    if (id == WindowId::Game) {
      // M mutes and unmutes the sound; the game never sees the key.
      if (keyCode == kM) {
        if (key.repeat == 0) {
          PageToggleMute();
          OffersChanged();
        }
        return true;
      }
      if (fullscreenKey) {
        if (key.repeat == 0) PageToggleFullscreen();
        return true;
      }
    } else if (fullscreenKey) {
      // The menu has no fullscreen; there the keys do nothing, rather than Alt+Enter choosing a
      // line as Enter would.
      return true;
    }
    if (keyCode < int(held_.size())) held_[size_t(keyCode)] = true;
    Post(Event{EventType::KeyDown, id, keyCode, 0, 0, key.repeat != 0});
    return keep;
  }

  static EM_BOOL OnKeyUp(int /*type*/, const EmscriptenKeyboardEvent* key, void* self) {
    auto& platform = *static_cast<WebPlatform*>(self);
    if (platform.ended_) return EM_FALSE;
    const int keyCode = KeyCodeOf(*key);
    if (keyCode > 0 && keyCode < int(platform.held_.size()))
      platform.held_[size_t(keyCode)] = false;
    return KeepFromBrowser(keyCode) ? EM_TRUE : EM_FALSE;
  }

  // Keys released while the page has no focus send nothing here: every key counts as up until it
  // is pressed again, so none sticks after switching windows or tabs. The window on the page hears
  // that the player looks elsewhere.
  void LetGo() {
    held_.fill(false);
    pads_.ReleaseAll();
    PageLetGoOfControls();
    WindowId id = WindowId::Game;
    if (FocusedWindow(id)) Post(Event{EventType::Away, id, 0, 0, 0});
  }

  static EM_BOOL OnBlur(int /*type*/, const EmscriptenFocusEvent* /*focus*/, void* self) {
    auto& platform = *static_cast<WebPlatform*>(self);
    platform.focused_ = false;
    platform.LetGo();
    return EM_FALSE;
  }

  static EM_BOOL OnFocus(int /*type*/, const EmscriptenFocusEvent* /*focus*/, void* self) {
    static_cast<WebPlatform*>(self)->focused_ = true;
    return EM_FALSE;
  }

  static EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* change,
                              void* self) {
    auto& platform = *static_cast<WebPlatform*>(self);
    platform.hidden_ = change->hidden != 0;
    if (platform.hidden_) platform.LetGo();
    return EM_FALSE;
  }

  static EM_BOOL OnMouseDown(int /*type*/, const EmscriptenMouseEvent* mouse, void* self) {
    return static_cast<WebPlatform*>(self)->MouseDown(*mouse) ? EM_TRUE : EM_FALSE;
  }

  bool MouseDown(const EmscriptenMouseEvent& mouse) {
    if (mouse.button != 0) return false;
    // A click on the page gives it the focus.
    focused_ = true;
    WindowId id = WindowId::Game;
    if (!FocusedWindow(id)) return false;
    const Window& window = slot(id);
    double cssWidth = 0;
    double cssHeight = 0;
    if (emscripten_get_element_css_size(id == WindowId::Title ? "#title" : "#game", &cssWidth,
                                        &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth <= 0 || cssHeight <= 0) {
      return false;
    }
    // The canvas is shown blown up: the click lands on the window pixel under it.
    const int x = int(std::floor(double(mouse.targetX) * window.image.width / cssWidth));
    const int y = int(std::floor(double(mouse.targetY) * window.image.height / cssHeight));
    Post(Event{EventType::Click, id, 0, x, y});
    return true;
  }

  std::array<Window, 2> windows_;
  EventQueue queue_;
  std::array<bool, 256> held_{};
  web::WebPads pads_;
  SplitMix64 generator_;
  bool testing_ = false;
  uint64_t testSeed_ = 0;
  uint64_t ticksOwed_ = 0;
  int64_t ticks_ = 0;
  int ticksSinceTurn_ = 0;  // ticks run since the browser last had its turn
  bool focused_ = true;
  bool hidden_ = false;
  bool ended_ = false;
  long timer_ = 0;
  double timerStart_ = 0;
  TickSchedule schedule_;
  bool timerPending_ = false;
  bool ticksWanted_ = true;   // the game has a use for them
  double tickStart_ = -1;     // when the tick being run was taken, in a test page
  double nextTickFrom_ = -1;  // when the last tick was done, while the next follows straight on
  double tickMilliseconds_ = 0;
  bool netPending_ = false;  // a Net event waits in the queue
  uint64_t netEventsTaken_ = 0;
  uint64_t gameFrames_ = 0;
  // Last, so that it goes first: a link's news comes to the platform above while it lives.
  web::WebLinks links_{&OnLinkNews, this};
};

WebPlatform* thePlatform = nullptr;

// The address's value of a setting, as written, when it has one.
std::optional<std::string> SettingText(const char* name) {
  const int bytes = PageSettingText(name, nullptr, 0);
  if (bytes < 0) return std::nullopt;
  std::string text(size_t(bytes) + 1, '\0');
  PageSettingText(name, text.data(), bytes + 1);
  text.resize(size_t(bytes));
  return text;
}

// Reads a setting of the test page as kurpo-trace reads its option, 0 to max; a missing one
// leaves value as it is. False, with the page told why, when it is refused.
bool ReadSetting(const char* name, uint64_t max, uint64_t& value) {
  std::string refusal;
  if (PageSettingTimes(name) > 1) {
    refusal = GivenTwice(name);
  } else if (const std::optional<std::string> text = SettingText(name)) {
    const OptionNumber number = ReadOptionNumber(name, *text, 0, max);
    if (number.value) value = *number.value;
    refusal = number.refusal;
  }
  if (refusal.empty()) return true;
  PageRefuse(("The test page's " + refusal).c_str());
  return false;
}

// A room's path as the relay takes it: /room/ and the room's code, whose letters the relay reads.
bool IsRoomPath(std::string_view path) {
  constexpr std::string_view kRoom = "/room/";
  if (path.substr(0, kRoom.size()) != kRoom || path.size() == kRoom.size()) return false;
  const std::string_view code = path.substr(kRoom.size());
  return std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

// An address as a refusal shows it, on one line.
std::string ShownAddress(std::string_view address) {
  return Quoted(address, kQuotedPathBytes);
}

// Why the address's game on two machines is refused, or nothing, with it read into `settings`.
std::string NetRefusal(PageSettings& settings) {
  for (const char* name : {"host", "relay", "join", "room"}) {
    if (PageSettingTimes(name) > 1) return GivenTwice(name);
  }
  const std::optional<std::string> host = SettingText("host");
  const std::optional<std::string> relay = SettingText("relay");
  const std::optional<std::string> join = SettingText("join");
  const std::optional<std::string> room = SettingText("room");
  LinkUrl url;
  bool secure = false;
  std::string why;
  if (host && join) return "host and join cannot both be given: a page hosts a game or joins one";
  if (host) {
    if (!host->empty()) return "host takes no value, not " + ShownAddress(*host);
    if (!relay) return "host needs the relay's address: relay=ws://HOST:PORT";
    // The relay's address names no room: the host's own room comes after it.
    if (!web::ReadPageLinkUrl(*relay + "/", url, secure, why))
      return "relay " + ShownAddress(*relay) + ": " + why;
    if (url.path != "/")
      return "relay " + ShownAddress(*relay) + " has a path: it is ws://HOST:PORT";
    settings.net = PageNet::Host;
    settings.netAddress = *relay;
    settings.room = room;
    return {};
  }
  if (relay) return "relay is for a page that hosts: ?host&relay=ws://HOST:PORT";
  if (room) return "room is for a page that hosts: ?host&relay=ws://HOST:PORT&room=CODE";
  if (!join) return {};
  if (!web::ReadPageLinkUrl(*join, url, secure, why))
    return "join " + ShownAddress(*join) + ": " + why;
  if (!IsRoomPath(url.path))
    return "join " + ShownAddress(*join) + " names no room: its path is /room/ and the room's code";
  settings.net = PageNet::Join;
  settings.netAddress = *join;
  return {};
}

}  // namespace

std::optional<PageSettings> ReadPageSettings(int32_t lastGroup) {
  PageSettings settings;
  settings.testing = PageTesting() != 0;
  if (const std::string refusal = NetRefusal(settings); !refusal.empty()) {
    PageRefuse(("The page's " + refusal).c_str());
    return std::nullopt;
  }
  if (!settings.testing) return settings;
  uint64_t group = uint64_t(settings.startGroup);
  if (!ReadSetting("seed", std::numeric_limits<uint64_t>::max(), settings.seed) ||
      !ReadSetting("group", uint64_t(std::max(0, lastGroup)), group)) {
    return std::nullopt;
  }
  settings.startGroup = int32_t(group);
  return settings;
}

void RefusePageSetting(std::string_view why) {
  PageRefuse(("The page's " + std::string(why)).c_str());
}

std::unique_ptr<Platform> CreateWebPlatform(const PageSettings& settings) {
  auto platform = std::make_unique<WebPlatform>(settings);
  thePlatform = platform.get();
  if (settings.testing) {
    web::LetTestsOpenLinks(
        [](void* self, std::string_view url, int connectMilliseconds) {
          auto& page = *static_cast<WebPlatform*>(self);
          return connectMilliseconds > 0 ? page.OpenLink(url, connectMilliseconds)
                                         : page.OpenLink(url);
        },
        platform.get());
  }
  return platform;
}

}  // namespace kurpo

// The page's script calls this for window.kurpo.tick(n), with n a whole number from 1 to 2^53 - 1.
extern "C" EMSCRIPTEN_KEEPALIVE void kurpo_owe_ticks(double count) {
  if (kurpo::thePlatform != nullptr && count >= 1 && count <= 9007199254740991.0)
    kurpo::thePlatform->OweTicks(uint64_t(count));
}

// window.kurpo.ticks: the ticks taken so far.
extern "C" EMSCRIPTEN_KEEPALIVE double kurpo_ticks() {
  return kurpo::thePlatform != nullptr ? double(kurpo::thePlatform->Ticks()) : 0;
}

// window.kurpo.ticksOwed: in a test page, the ticks asked for and not yet taken.
extern "C" EMSCRIPTEN_KEEPALIVE double kurpo_ticks_owed() {
  return kurpo::thePlatform != nullptr ? double(kurpo::thePlatform->TicksOwed()) : 0;
}

// The page's script calls this when its pause button is pressed.
extern "C" EMSCRIPTEN_KEEPALIVE void kurpo_pause_pressed() {
  if (kurpo::thePlatform != nullptr) kurpo::thePlatform->PausePressed();
}

// The page's script calls this when it is first touched.
extern "C" EMSCRIPTEN_KEEPALIVE void kurpo_offers_changed() {
  if (kurpo::thePlatform != nullptr) kurpo::thePlatform->OffersChanged();
}

// The page's script calls this when the browser announces a gamepad.
extern "C" EMSCRIPTEN_KEEPALIVE void kurpo_pad_connected() {
  if (kurpo::thePlatform != nullptr) kurpo::thePlatform->PadAnnounced();
}

// window.kurpo.tickMilliseconds: in a test page, the time the ticks so far took to run, their
// frames' trip to the canvas included.
extern "C" EMSCRIPTEN_KEEPALIVE double kurpo_tick_milliseconds() {
  return kurpo::thePlatform != nullptr ? kurpo::thePlatform->TickMilliseconds() : 0;
}

// window.kurpo.netEvents: the Net events the game has taken from its wait.
extern "C" EMSCRIPTEN_KEEPALIVE double kurpo_net_events() {
  return kurpo::thePlatform != nullptr ? double(kurpo::thePlatform->NetEventsTaken()) : 0;
}

// window.kurpo.gameFrames: the game's own frames put on the game canvas so far, signs left out.
extern "C" EMSCRIPTEN_KEEPALIVE double kurpo_game_frames() {
  return kurpo::thePlatform != nullptr ? double(kurpo::thePlatform->GameFrames()) : 0;
}

// The platform on a real screen. Windows draw from their images into software window surfaces, so
// the game needs no GPU and runs the same under a virtual X server; the 100 ms tick is kept by the
// event loop itself, which sleeps until it falls due or the window system has something.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "draw/raster/xpm.h"
#include "platform/link/link_watch.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_error.h"
#include "platform/sdl/sdl_fullscreen.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_key_repeats.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_scale.h"
#include "platform/sdl/sdl_signals.h"
#include "platform/sdl/sdl_timer.h"
#include "platform/sdl/sdl_wm_hints.h"
#include "platform/sdl/sdl_x11_errors.h"
#include "platform/shown_rows.h"
#include "platform/splitmix.h"
#include "platform/tick_schedule.h"

namespace kurpo {

namespace {

// Without a pad plugged in, a second between looks for one.
constexpr int64_t kTicksBetweenPadLooks = 10;
// Where the wait is SDL's own, the longest a stop signal waits to be seen.
constexpr int64_t kStopLookMilliseconds = 100;

class SdlPlatform final : public Platform {
 public:
  SdlPlatform() {
    // A stop signal from now on ends the program as a closed window does, through the event loop.
    ListenForStopSignals();
    SDL_AddEventWatch(&SdlPlatform::WatchForClose, this);
    SDL_StopTextInput();
    // The sound device's comings and goings mean nothing to the game.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
    // The window system's own events tell when the window manager lets go of a fullscreen window.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // Last, so that nothing else starts SDL's parts while the sound starts its own.
    audio_.OpenInBackground();
  }

  ~SdlPlatform() override { Shutdown(); }

  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  void CreateWindow(WindowId id, const WindowStyle& style) override {
    if (slot(id).sdl != nullptr) DestroyWindow(id);
    Window& window = slot(id);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (style.borderless) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
    // The game window sets the scale that both windows share: the largest whole number by which it
    // fits on its screen, within two thirds of it.
    if (id == WindowId::Game) {
      gameSize_ = SDL_Point{style.width, style.height};
      scale_ = LargestScale(0);
    }
    window.sdl = SDL_CreateWindow(style.caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  style.width * scale_, style.height * scale_, flags);
    if (window.sdl == nullptr) {
      std::fprintf(stderr, "kurpo: cannot create a window: %s\n", SdlError().c_str());
      EndProgram(1);
    }
    window.sdlId = SDL_GetWindowID(window.sdl);
    window.shown = false;
    window.image = Image(style.width, style.height);
    window.shownRows = ShownRows{};
    // The surface comes first: the window's X resources are then final when the hints are set.
    if (SDL_GetWindowSurface(window.sdl) == nullptr) {
      std::fprintf(stderr, "kurpo: cannot draw into a window: %s\n", SdlError().c_str());
      EndProgram(1);
    }
    if (!style.borderless) OfferMoveAndCloseOnly(window.sdl);
    if (!style.iconXpm.empty()) SetIcon(window.sdl, style.iconXpm);
    if (display_.fd < 0) display_ = DisplayConnectionOf(window.sdl);
    if (id == WindowId::Game) {
      StartTicks();
      repeats_.Watch(window.sdl);
    }
  }

  void ShowWindow(WindowId id) override {
    Window& window = slot(id);
    // A program asked to stop shows nothing new on its way out.
    if (window.sdl == nullptr || StopRequested()) return;
    MapForShowing(window.sdl);
    SDL_ShowWindow(window.sdl);
    // A window manager may map a window without giving it the keyboard; asking it to activate the
    // window does, so Up, Down, Enter and the play keys work the moment a window appears.
    SDL_RaiseWindow(window.sdl);
    window.shown = true;
    UpdatePointer();
    Present(window, true);
  }

  void HideWindow(WindowId id) override {
    Window& window = slot(id);
    if (window.sdl == nullptr) return;
    SDL_HideWindow(window.sdl);
    window.shown = false;
    UpdatePointer();
  }

  void DestroyWindow(WindowId id) override {
    Window& window = slot(id);
    if (id == WindowId::Game) {
      ticking_ = false;
      repeats_.Forget();
    }
    if (window.sdl != nullptr) {
      // What the window system still holds for the window, a close request above all, is taken
      // in while the window can be named: afterwards SDL drops it unseen.
      SDL_PumpEvents();
      SDL_DestroyWindow(window.sdl);
    }
    if (window.frame != nullptr) SDL_FreeSurface(window.frame);
    if (window.insteadFrame != nullptr) SDL_FreeSurface(window.insteadFrame);
    window.frame = nullptr;
    window.insteadFrame = nullptr;
    window.insteadFramed = nullptr;
    window.instead = nullptr;
    window.presented = nullptr;
    window.fullscreen = false;
    window.framed = false;
    window.sdl = nullptr;
    window.sdlId = 0;
    window.shown = false;
  }

  bool IsWindowShown(WindowId id) const override { return slot(id).shown; }

  Image& WindowImage(WindowId id) override { return slot(id).image; }

  void Repaint(WindowId id) override { Present(slot(id)); }

  void ShowInstead(WindowId id, const Image* picture) override { slot(id).instead = picture; }

  Event WaitEvent() override {
    Event event;
    while (!PollEvent(event))
      Wait();
    return event;
  }

  // A due tick counts as pending, as a timer's event in the queue would.
  bool PollEvent(Event& event) override {
    // SIGTERM or SIGINT: the game ends as when its window is closed.
    if (StopRequested()) {
      event = Event{EventType::Close, WindowId::Game, 0, 0, 0};
      return true;
    }
    if (PadKeyDown(event)) return true;
    // The display is read once for what a wake brought, and again only for what the X library
    // has read meanwhile; SDL's queue is then taken without a look at the display for each event.
    if (display_.fd < 0 || displayUnread_ || DisplayQueued(display_)) {
      SDL_PumpEvents();
      displayUnread_ = false;
    }
    SDL_Event raw;
    while (SDL_PeepEvents(&raw, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      if (Translate(raw, event)) return true;
    }
    if (!links_.Empty() && links_.Pump() && links_.TakeNews()) {
      event = Event{EventType::Net, WindowId::Game, 0, 0, 0};
      return true;
    }
    return TakeTick(event);
  }

  void WantTicks(bool wanted) override {
    if (wanted && !ticksWanted_) schedule_.SkipPast(clock_.Now());
    ticksWanted_ = wanted;
  }

  void SlipTicks(int64_t microseconds) override { schedule_.Slip(microseconds); }

  bool CloseRequested() override {
    SDL_PumpEvents();
    return closeRequested_.load() || StopRequested();
  }

  bool KeyHeld(int keyCode) override {
    const SDL_Scancode scancode = HeldScancode(keyCode);
    // A key is held when the keyboard or a gamepad holds it: both count in the same poll.
    return (scancode != SDL_SCANCODE_UNKNOWN && held_[scancode]) || pads_.Holds(keyCode);
  }

  // Every window key works here; the sound is on until M.
  Offers PlayerOffers() const override {
    Offers offers;
    offers.soundOn = !audio_.Muted();
    return offers;
  }

  // A stop signal cuts the sleep short: what follows it ends the program.
  void Sleep(int milliseconds) override {
    SdlTickClock clock;
    clock.Start();
    const int64_t total = int64_t(std::max(0, milliseconds)) * 1000;
    for (int64_t left = total; left > 0 && !StopRequested(); left = total - clock.Now())
      WaitForDisplay(-1, left);
  }

  [[noreturn]] void EndProgram(int status) override {
    Shutdown();
    std::exit(status);
  }

  uint64_t SeedRandomFromClock() override {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    generator_.state = uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) ^
                       SDL_GetPerformanceCounter();
    return generator_.state;
  }
  void SeedRandom(uint64_t seed) override { generator_.state = seed; }

  double Random() override { return generator_.NextUnit(); }
  uint64_t RandomState() const override { return generator_.state; }

  void LoadSounds(std::span<const SoundClip> clips) override { audio_.Load(clips); }
  void PlaySounds(SoundSet effects) override { audio_.Play(effects); }
  void SilenceSounds() override { audio_.Silence(); }

  int64_t NetMilliseconds() override { return int64_t(SDL_GetTicks64()); }
  std::unique_ptr<NetLink> OpenLink(std::string_view url) override { return links_.Open(url); }

 private:
  struct Window {
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    bool shown = false;
    bool fullscreen = false;
    bool framed = false;  // went fullscreen in a window manager's frame
    Image image;
    SDL_Surface* frame = nullptr;    // the image seen as a surface, to be blown up in fullscreen
    const Image* instead = nullptr;  // shown in place of the image while set
    SDL_Surface* insteadFrame = nullptr;   // the last such picture as a surface, made once
    const Image* insteadFramed = nullptr;  // the picture insteadFrame looks at
    SDL_Surface* presented = nullptr;      // the surface that holds what is on the screen
    ShownRows shownRows;                   // which of the image's rows the surface lacks
    const Image& onScreen() const { return instead != nullptr ? *instead : image; }
  };

  Window& slot(WindowId id) { return windows_[size_t(id)]; }
  const Window& slot(WindowId id) const { return windows_[size_t(id)]; }

  std::optional<WindowId> FromSdl(Uint32 sdlId) const {
    if (sdlId == 0) return std::nullopt;
    for (size_t i = 0; i < windows_.size(); ++i) {
      if (windows_[i].sdlId == sdlId) return WindowId(i);
    }
    return std::nullopt;
  }

  // Copies the window's image to its surface and puts it on the screen.
  // With `whole`, every row goes to the screen, which may have lost them (a window just shown or
  // uncovered); otherwise only the rows that the drawing changed since the last picture presented.
  static void Present(Window& window, bool whole = false) {
    if (window.sdl == nullptr) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window.sdl);
    if (surface == nullptr) return;
    const Image& shown = window.onScreen();
    if (surface->w != shown.width || surface->h != shown.height) {
      window.shownRows.Forget();
      PresentLarger(window, surface);
      return;
    }
    const int width = std::min(surface->w, shown.width);
    const int height = std::min(surface->h, shown.height);
    if (width <= 0 || height <= 0) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    // Images hold 0x00RRGGBB, the layout SDL's X11 surfaces have; other layouts get converted.
    if (surface->format->format != SDL_PIXELFORMAT_RGB888) {
      window.shownRows.Forget();
      SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, shown.pixels.data(),
                        shown.width * int(sizeof(uint32_t)), surface->format->format,
                        surface->pixels, surface->pitch);
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
      SDL_UpdateWindowSurface(window.sdl);
      return;
    }
    // A surface made anew (the window changed size) holds nothing presented yet.
    whole = whole || surface != window.presented;
    window.presented = surface;
    ShownBands rows{RowBand{0, height}, RowBand{}};
    if (window.instead != nullptr) {
      // A picture in the image's place is no drawing of the image's: all of it goes, and the
      // image after it.
      window.shownRows.Forget();
    } else {
      rows = window.shownRows.Take(window.image, whole);
    }
    std::array<SDL_Rect, 2> bands{};
    int count = 0;
    for (const RowBand band : {rows.first, rows.second}) {
      const SDL_Rect copied = CopyRows(shown, surface, width, band, height);
      if (copied.h > 0) bands[size_t(count++)] = copied;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (count > 0) SDL_UpdateWindowSurfaceRects(window.sdl, bands.data(), count);
  }

  // The surface keeps the last picture presented, so only the rows that changed go to it, and
  // from it to the X server in one flush: the band of play's rows, and the HUD's apart from it
  // when the HUD changed. Within a band, rows left alone between changed ones go too: several
  // bands there cost the server more in measurements here than the one that spans them.
  static SDL_Rect CopyRows(const Image& shown, SDL_Surface* surface, int width, RowBand rows,
                           int height) {
    rows.bottom = std::min(rows.bottom, height);
    if (rows.Empty()) return SDL_Rect{0, 0, width, 0};
    const size_t bytes = size_t(width) * sizeof(uint32_t);
    for (int y = rows.top; y < rows.bottom; ++y) {
      std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                  shown.pixels.data() + size_t(y) * size_t(shown.width), bytes);
    }
    return SDL_Rect{0, rows.top, width, rows.bottom - rows.top};
  }

  // An image's pixels seen as a surface, to be read from only.
  static SDL_Surface* SurfaceOver(const Image& image) {
    return SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32,
        image.width * int(sizeof(uint32_t)), SDL_PIXELFORMAT_RGB888);
  }

  // A window larger than its image (fullscreen) shows the image at a whole-number scale on black.
  static void PresentLarger(Window& window, SDL_Surface* surface) {
    // The surface holds a blown-up picture now, not rows to compare with.
    window.presented = nullptr;
    if (window.frame == nullptr) window.frame = SurfaceOver(window.image);
    // A picture shown in the image's place keeps its pixels where they are too, so its surface
    // is made at its first showing only.
    if (window.instead != nullptr && window.insteadFramed != window.instead) {
      if (window.insteadFrame != nullptr) SDL_FreeSurface(window.insteadFrame);
      window.insteadFrame = SurfaceOver(*window.instead);
      window.insteadFramed = window.instead;
    }
    SDL_Surface* frame = window.instead != nullptr ? window.insteadFrame : window.frame;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const bool drawn = PresentScaled(frame, surface);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (drawn) SDL_UpdateWindowSurface(window.sdl);
  }

  // F11 and Alt+Enter: the game window fills its screen, or goes back to its own size. The game
  // sees neither key, and its tick and pause go on as they were.
  void ToggleFullscreen(Window& window) {
    const bool on = !window.fullscreen;
    if (!SetFullscreen(window.sdl, on, window.image.width * scale_, window.image.height * scale_))
      return;
    window.fullscreen = on;
    window.framed = on && InFrame(window.sdl);
    UpdatePointer();
    Present(window, true);
  }

  // A window manager that ends takes the fullscreen it granted with it, and puts the window back
  // at its own size; the game follows, and F11 then asks the bare screen.
  void FullscreenLost(Window& window) {
    DropFullscreen(window.sdl, window.image.width * scale_, window.image.height * scale_);
    window.fullscreen = false;
    window.framed = false;
    UpdatePointer();
    Present(window);
  }

  // The largest scale at which the game window fits within two thirds of this screen.
  int LargestScale(int display) const {
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(display, &screen) != 0) return 1;
    return FittingScale(screen.w, screen.h, gameSize_.x, gameSize_.y);
  }

  // Ctrl+= and Ctrl+-: both windows one step larger or smaller, between 1 and the largest scale
  // that fits the screen, each staying centred on it. A fullscreen game already fills its screen:
  // there the keys do nothing, and the window comes back at the size it left.
  void StepScale(WindowId from, int step) {
    if (slot(WindowId::Game).fullscreen) return;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(slot(from).sdl));
    const int scale = std::clamp(scale_ + step, 1, std::max(scale_, LargestScale(display)));
    if (scale == scale_) return;
    scale_ = scale;
    for (Window& window : windows_) {
      if (window.sdl == nullptr) continue;
      SDL_SetWindowSize(window.sdl, window.image.width * scale_, window.image.height * scale_);
      SDL_SetWindowPosition(window.sdl, int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                            int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
      if (window.shown) Present(window);
    }
  }

  // The pointer has nothing to do over a fullscreen game; the menu needs it for its clicks.
  void UpdatePointer() {
    const Window& game = slot(WindowId::Game);
    SDL_ShowCursor(game.shown && game.fullscreen ? SDL_DISABLE : SDL_ENABLE);
  }

  // Where a pad's key-down goes: the window with the keyboard focus, as for keys.
  PadScreen PadTarget() const {
    const std::optional<WindowId> focused = SDL_GetKeyboardFocus() != nullptr
                                                ? FromSdl(SDL_GetWindowID(SDL_GetKeyboardFocus()))
                                                : std::nullopt;
    if (!focused) return PadScreen::Nowhere;
    return *focused == WindowId::Title ? PadScreen::Menu : PadScreen::Game;
  }

  // A key-down that a pad gave at the last tick, for the window that had the focus then.
  bool PadKeyDown(Event& event) {
    int keyCode = 0;
    PadScreen screen = PadScreen::Nowhere;
    while (pads_.TakeKeyDown(keyCode, screen)) {
      if (PadEvent(keyCode, screen, event)) return true;
    }
    return false;
  }

  static bool PadEvent(int keyCode, PadScreen screen, Event& event) {
    if (keyCode == 0 || screen == PadScreen::Nowhere) return false;
    event = Event{EventType::KeyDown, screen == PadScreen::Menu ? WindowId::Title : WindowId::Game,
                  keyCode, 0, 0};
    return true;
  }

  // The picture's "None" pixels stay clear in the icon.
  static void SetIcon(SDL_Window* window, XpmLines xpm) {
    std::vector<uint8_t> clear;
    const Image icon = DecodeXpmImage(xpm, &clear);
    if (icon.width == 0) return;
    std::vector<uint32_t> argb(icon.pixels.size());
    for (size_t i = 0; i < argb.size(); ++i)
      argb[i] = clear[i] != 0 ? 0 : 0xFF000000 | icon.pixels[i];
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        argb.data(), icon.width, icon.height, 32, icon.width * int(sizeof(uint32_t)),
        SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }

  // Turns one SDL event into one of the game's, or into nothing; keeps the held keys and the
  // windows' pictures up to date on the way.
  bool Translate(const SDL_Event& raw, Event& event) {
    if (raw.type >= SDL_CONTROLLERAXISMOTION && raw.type <= SDL_CONTROLLERDEVICEREMAPPED) {
      const PadScreen screen = PadTarget();
      return PadEvent(pads_.Handle(raw, screen), screen, event);
    }
    switch (raw.type) {
      case SDL_KEYDOWN: {
        const std::optional<WindowId> window = FromSdl(raw.key.windowID);
        if (!window) return false;
        // M mutes and unmutes the sound; the game never sees the key.
        if (*window == WindowId::Game && raw.key.keysym.sym == SDLK_m) {
          if (raw.key.repeat != 0) return false;
          audio_.ToggleMute();
          // The pause sign, when up, tells the sound as it now is.
          event = Event{EventType::OffersChanged, WindowId::Game, 0, 0, 0};
          return true;
        }
        // The scale keys work in both windows, which share one scale; the game never sees them.
        const ScaleKey scaleKey = ClassifyScaleKey(raw.key);
        if (scaleKey != ScaleKey::None) {
          if (scaleKey != ScaleKey::Swallow)
            StepScale(*window, scaleKey == ScaleKey::Larger ? 1 : -1);
          return false;
        }
        // The menu has no fullscreen; there the keys do nothing, so that Alt+Enter does not
        // choose a line as Enter would.
        const WindowKey key = ClassifyWindowKey(raw.key);
        if (key == WindowKey::ToggleFullscreen && *window == WindowId::Game)
          ToggleFullscreen(slot(*window));
        if (key != WindowKey::Game) return false;
        held_[raw.key.keysym.scancode] = true;
        const int keyCode = VirtualKey(raw.key.keysym);
        if (keyCode == 0) return false;
        event = Event{EventType::KeyDown, *window, keyCode, 0, 0, raw.key.repeat != 0};
        return true;
      }
      case SDL_KEYUP:
        held_[raw.key.keysym.scancode] = false;
        return false;
      case SDL_MOUSEBUTTONDOWN: {
        const std::optional<WindowId> window = FromSdl(raw.button.windowID);
        if (!window || raw.button.button != SDL_BUTTON_LEFT) return false;
        // A click lands on the pixel of the image under it, whatever the window's scale.
        const Window& clicked = slot(*window);
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(clicked.sdl, &w, &h);
        const SDL_Point at =
            ImagePoint(raw.button.x, raw.button.y, w, h, clicked.image.width, clicked.image.height);
        event = Event{EventType::Click, *window, 0, at.x, at.y};
        return true;
      }
      case SDL_WINDOWEVENT: {
        const std::optional<WindowId> window = FromSdl(raw.window.windowID);
        if (!window) return false;
        switch (raw.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            event = Event{EventType::Close, *window, 0, 0, 0};
            return true;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            Present(slot(*window), true);
            return false;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys released while another window has the focus send nothing here: count every key
            // as up until it is pressed again, so none sticks after switching windows.
            held_.fill(false);
            pads_.ReleaseAll();
            repeats_.ReleaseAll();
            return Away(*window, event);
          case SDL_WINDOWEVENT_MINIMIZED:
            return Away(*window, event);
          default:
            return false;
        }
      }
      case SDL_SYSWMEVENT: {
        repeats_.Saw(raw);
        Window& game = slot(WindowId::Game);
        if (game.fullscreen && game.framed && raw.syswm.msg != nullptr &&
            FrameMayHaveGone(*raw.syswm.msg, game.sdl) && !InFrame(game.sdl)) {
          FullscreenLost(game);
        }
        return false;
      }
      case SDL_QUIT:
        event = Event{EventType::Close, WindowId::Game, 0, 0, 0};
        return true;
      default:
        return false;
    }
  }

  // A window on the screen that the player turned from. A window the game hid itself is not
  // one: hiding it is how the menu takes over.
  bool Away(WindowId id, Event& event) const {
    if (!slot(id).shown) return false;
    event = Event{EventType::Away, id, 0, 0, 0};
    return true;
  }

  // The game window's tick runs from its creation, on an absolute schedule.
  void StartTicks() {
    clock_.Start();
    schedule_ = TickSchedule{};
    ticking_ = true;
  }

  // The tick, once due. The pads are read on it, so that the game's poll of held keys sees them
  // as they are; the game hears the tick itself only while it has a use for it.
  bool TakeTick(Event& event) {
    if (!TickDue()) return false;
    schedule_.Take(clock_.Now());
    pads_.Update(PadTarget());
    if (!ticksWanted_) return PadKeyDown(event);
    event = Event{EventType::Timer, WindowId::Game, 0, 0, 0};
    return true;
  }

  // Sleeps until the window system has something for the program, or the tick or the sound needs
  // it. Without a use for ticks only plugged pads are read on the schedule, and a pad plugged in
  // meanwhile is looked for now and then; a silent sound device is put to sleep first.
  void Wait() {
    do {
      const bool throughRepeats = SleepsThroughRepeats();
      const bool unread = WaitOnce(!throughRepeats);
      if (display_.fd < 0) return;
      // A wake by the network alone brought nothing from the display: a look at it would only
      // read the connection for repeats, which a sleep through them leaves for the tick.
      if (linkWoke_ && !displayReady_ && !TickDue()) {
        onlyRepeats_ = onlyRepeats_ && throughRepeats;
        if (LinksHaveNews()) return;
        continue;
      }
      // A wake for nothing but a held key's repeats needs no look at SDL's events. The look reads
      // what came into the X library's queue; without it SDL reads the connection itself. A sleep
      // through the repeats that the network cut short, with nothing come from the display, goes
      // on sleeping through them after the network's news.
      onlyRepeats_ = repeats_.Drop(unread) || (throughRepeats && repeats_.NothingCame());
      if (unread && !repeats_.Watching()) displayUnread_ = true;
    } while (onlyRepeats_ && !TickDue() && !StopRequested() && !LinksHaveNews());
  }

  // A key held in play repeats every 40 ms or so, and each repeat would wake the program for
  // nothing: the game reads its keys once a tick. So once a wake finds nothing but repeats, the
  // program sleeps to the tick without looking at the display, and takes all that came then, in
  // the order it came, before the tick: the game sees the same events before the same tick. Only
  // the keys that act at once (pause, Esc, fullscreen, mute) wait up to a tick for their answer; a
  // wake that finds anything else, or no repeat, listens again.
  bool SleepsThroughRepeats() const {
    return onlyRepeats_ && ticksWanted_ && repeats_.AnyKeyDown();
  }

  bool TickDue() const { return ticking_ && schedule_.Until(clock_.Now()) == 0; }

  bool LinksHaveNews() { return !links_.Empty() && links_.Pump(); }

  // Returns whether the display connection may have something to read: it has, or it was not
  // watched.
  bool WaitOnce(bool display) {
    int64_t wait = -1;  // no limit
    if (ticking_) {
      const int64_t now = clock_.Now();
      if (ticksWanted_ || pads_.AnyPlugged()) {
        wait = schedule_.Until(now);
      } else if (pads_.Started()) {
        wait = schedule_.Until(now, kTicksBetweenPadLooks);
      }
    }
    const int64_t sound = audio_.Settle();
    if (sound >= 0 && (wait < 0 || sound < wait)) wait = sound;
    const int64_t link = links_.MicrosecondsToTimer();
    if (link >= 0 && (wait < 0 || link < wait)) wait = link;
    std::array<pollfd, kWatchedLinksMax> sockets{};
    const std::span<pollfd> linkWakes(sockets.data(), links_.Descriptors(sockets));
    linkWoke_ = false;
    displayReady_ = false;
    if (display_.fd >= 0) {
      const bool watched = display || wait < 0;
      displayReady_ = WaitForDisplay(watched ? display_.fd : -1, wait, linkWakes);
      linkWoke_ = links_.Woke(linkWakes);
      return displayReady_ || !watched;
    }
    // Without a display the links' sockets are the wait, looking at SDL's queue now and then.
    if (!links_.Empty()) {
      const int64_t look = kStopLookMilliseconds * 1000;
      WaitForDisplay(-1, wait < 0 ? look : std::min(wait, look), linkWakes);
      links_.Woke(linkWakes);
      return false;
    }
    // No display connection to wait on: SDL's own wait, leaving what came in the queue. Some of
    // SDL's drivers (the dummy and offscreen ones) sleep through a signal in it, so the wait looks
    // for a stop request now and then.
    const int64_t milliseconds = wait < 0 ? kStopLookMilliseconds : (wait + 999) / 1000;
    SDL_WaitEventTimeout(nullptr, int(std::min(milliseconds, kStopLookMilliseconds)));
    return false;
  }

  // Sees every event as it joins the queue, so that a close request is remembered even when its
  // window goes before the request is taken from the queue.
  static int WatchForClose(void* self, SDL_Event* event) {
    const bool close = event->type == SDL_QUIT || (event->type == SDL_WINDOWEVENT &&
                                                   event->window.event == SDL_WINDOWEVENT_CLOSE);
    if (close) static_cast<SdlPlatform*>(self)->closeRequested_.store(true);
    return 1;
  }

  void Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    ticking_ = false;
    SDL_DelEventWatch(&SdlPlatform::WatchForClose, this);
    for (size_t i = 0; i < windows_.size(); ++i)
      DestroyWindow(WindowId(i));
    pads_.Close();
    audio_.Close();
    SDL_Quit();
  }

  LinkWatch links_;  // the links handed out, whose sockets the wait watches
  std::array<Window, 2> windows_;
  SDL_Point gameSize_{0, 0};  // the game window's client area at scale 1
  int scale_ = 1;             // both windows show their images at this whole-number scale
  SdlAudio audio_;
  SplitMix64 generator_;
  std::array<bool, SDL_NUM_SCANCODES> held_{};
  SdlGamepads pads_;
  SdlKeyRepeats repeats_;
  SdlTickClock clock_;
  TickSchedule schedule_;
  bool ticking_ = false;       // the game window exists
  bool ticksWanted_ = true;    // the game has a use for them
  bool onlyRepeats_ = false;   // the last wake found nothing but a held key's repeats
  bool displayReady_ = false;  // the last wait saw the display's connection ready
  bool linkWoke_ = false;      // the last wait saw a link's socket ready
  DisplayConnection display_;  // the X connection, where there is one
  bool displayUnread_ = true;  // a wake found it with something that SDL has not read yet
  std::atomic<bool> closeRequested_{false};
  bool shutDown_ = false;
};

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform() {
  // SDL's own handlers only queue a quit for an event loop to find, which a start blocked on a
  // silent display never reaches; the platform's end the program there, and reach the loop later.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  EndOnStopSignals();
  // Software window surfaces: with GPU-backed ones SDL starts a GL stack the game has no use for.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The click that activates a window also reaches it, so one click on a menu line chooses it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "kurpo: cannot start SDL: %s\n", SdlError().c_str());
    return nullptr;
  }
  if (!OpenDisplay()) {
    SDL_Quit();
    return nullptr;
  }
  EndOnFatalDisplayErrors();
  return std::make_unique<SdlPlatform>();
}

}  // namespace kurpo

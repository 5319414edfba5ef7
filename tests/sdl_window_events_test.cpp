// What the desktop platform makes of the window system's events for the pause: a key's
// auto-repeats marked as such, and a shown game window losing the focus or being minimised told as
// the player turning away. SDL's dummy video driver stands in for a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/sdl/sdl_platform.h"
#include "shell/input_sample.h"
#include "tests/sdl_dummy_fixture.h"
#include "tests/sdl_key_event.h"

namespace kurpo::testing {
namespace {

class SdlWindowEventsTest : public SdlDummyTest {
 protected:
  void SetUp() override {
    SdlDummyTest::SetUp();
    if (HasFatalFailure()) return;
    platform->ShowWindow(WindowId::Game);
    // The dummy driver numbers its windows from 1; ours is the one with the game's caption.
    for (Uint32 id = 1; id < 16 && window == 0; ++id) {
      SDL_Window* found = SDL_GetWindowFromID(id);
      if (found != nullptr && SDL_GetWindowTitle(found) == std::string("Kurpo")) window = id;
    }
    ASSERT_NE(window, 0u);
    Events();  // what showing the window brought
  }

  // The game's events for what is pending, the ticks left out.
  std::vector<Event> Events() {
    std::vector<Event> events;
    Event event;
    while (platform->PollEvent(event))
      if (event.type != EventType::Timer) events.push_back(event);
    return events;
  }

  void PushWindowEvent(SDL_WindowEventID what) {
    SDL_Event raw;
    SDL_zero(raw);
    raw.type = SDL_WINDOWEVENT;
    raw.window.windowID = window;
    raw.window.event = Uint8(what);
    SDL_PushEvent(&raw);
  }

  void PushKey(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod, Uint8 repeat) {
    SDL_Event raw;
    SDL_zero(raw);
    raw.key = Key(sym, mod, repeat);
    raw.key.windowID = window;
    raw.key.state = SDL_PRESSED;
    raw.key.keysym.scancode = scancode;
    SDL_PushEvent(&raw);
  }

  void PushRelease(SDL_Keycode sym, SDL_Scancode scancode) {
    SDL_Event raw;
    SDL_zero(raw);
    raw.key = Key(sym);
    raw.key.type = SDL_KEYUP;
    raw.key.state = SDL_RELEASED;
    raw.key.windowID = window;
    raw.key.keysym.scancode = scancode;
    SDL_PushEvent(&raw);
  }

  Uint32 window = 0;
};

// The tick's record is what is held when the tick samples it: a key pressed and let go between
// two ticks is never seen, and a key still down is, by its place on the keyboard.
TEST_F(SdlWindowEventsTest, TheTicksRecordHoldsWhatIsDownWhenItIsSampled) {
  PushKey(SDLK_j, SDL_SCANCODE_J, KMOD_NONE, 0);
  PushRelease(SDLK_j, SDL_SCANCODE_J);
  Events();
  EXPECT_EQ(SampleInput(2, *platform).Held, 0);

  // On a French layout the key where W stands prints Z: it still steers up.
  PushKey(SDLK_z, SDL_SCANCODE_W, KMOD_NONE, 0);
  PushKey(SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 0);
  Events();
  EXPECT_EQ(SampleInput(1, *platform), InputRec{InputBit(0, Control::Up)});
  EXPECT_EQ(SampleInput(2, *platform),
            InputRec{uint16_t(InputBit(0, Control::Up) | InputBit(1, Control::Blow))});
  PushRelease(SDLK_z, SDL_SCANCODE_W);
  PushRelease(SDLK_UP, SDL_SCANCODE_UP);
  Events();
  EXPECT_EQ(SampleInput(2, *platform).Held, 0);
}

TEST_F(SdlWindowEventsTest, AKeysAutoRepeatsSayTheyAreRepeats) {
  PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 0);
  PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 1);
  PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 1);
  const std::vector<Event> events = Events();
  ASSERT_EQ(events.size(), 3u);
  const int keys[] = {vk::Space, vk::Space, vk::Escape};
  const bool repeats[] = {false, true, true};
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].type, EventType::KeyDown) << i;
    EXPECT_EQ(events[i].window, WindowId::Game) << i;
    EXPECT_EQ(events[i].keyCode, keys[i]) << i;
    EXPECT_EQ(events[i].repeat, repeats[i]) << i;
  }
}

TEST_F(SdlWindowEventsTest, TheShownGameWindowLosingTheFocusOrMinimisedIsAway) {
  for (SDL_WindowEventID what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    PushWindowEvent(what);
    const std::vector<Event> events = Events();
    ASSERT_EQ(events.size(), 1u) << int(what);
    EXPECT_EQ(events[0].type, EventType::Away);
    EXPECT_EQ(events[0].window, WindowId::Game);
  }
  // Coming back is no event of the game's: the pause stays until Space.
  for (SDL_WindowEventID what : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED}) {
    PushWindowEvent(what);
    EXPECT_TRUE(Events().empty()) << int(what);
  }
}

// The game hides its window for the menu; that is no player turning away.
TEST_F(SdlWindowEventsTest, AHiddenWindowLosingTheFocusIsNothing) {
  platform->HideWindow(WindowId::Game);
  Events();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(Events().empty());
}

// The scale keys are the window's: the game never hears them, with Ctrl or with its repeats.
TEST_F(SdlWindowEventsTest, TheScaleKeysNeverReachTheGame) {
  PushKey(SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LCTRL, 0);
  PushKey(SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LCTRL, 0);
  PushKey(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_RCTRL, 1);
  PushKey(SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NONE, 0);  // without Ctrl: a key of the game
  const std::vector<Event> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].keyCode, 109);  // the keypad's minus
}

}  // namespace
}  // namespace kurpo::testing

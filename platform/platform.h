// The one seam between the game and the machine: two windows and their images, events, the
// keyboard, sleeping, ending the program, the game's generator of chance, sound and the network
// link. Drawing is not the machine's: the game draws on a window's image itself, through the
// drawing layer (draw/). Nothing outside platform/ talks to SDL; everything the game asks of the
// machine goes through here.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "base/control.h"
#include "draw/raster/image.h"
#include "platform/net_link.h"

namespace kurpo {

enum class WindowId : uint8_t { Game, Title };

struct WindowStyle {
  const char* caption = "";
  int width = 0;  // client area
  int height = 0;
  bool borderless = false;  // no frame, no title bar, not in the task bar
  // A window icon of its own, when given: an XPM picture whose "None" pixels stay clear.
  std::span<const char* const> iconXpm;
};

enum class EventType : uint8_t {
  KeyDown,  // key-down of a focused window, auto-repeats included; keyCode is a virtual-key code
  Click,    // left click in a window; x, y in its client area
  Timer,    // the 100 ms tick of the game window's timer
  Close,    // the user asked to close a window (close button, Alt+F4, the window manager)
  Away,     // a shown window lost the keyboard focus or was minimised: the player looks elsewhere
  Pause,    // a control on the screen (a touch button) asks to pause the game in play
  OffersChanged,  // what the platform offers the player (Offers below) has changed, the sound
                  // muted, say
  Net,            // a link has a message that came, or it opened or closed
};

struct Event {
  EventType type = EventType::Timer;
  WindowId window = WindowId::Game;
  int keyCode = 0;
  int x = 0;
  int y = 0;
  // A key-down that the keyboard's auto-repeat sent while the key was held, not a new press.
  bool repeat = false;
};

// Virtual-key codes, as the game reads them from key-down events and the key-state query.
namespace vk {
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int A = 65;
constexpr int D = 68;
constexpr int G = 71;
constexpr int J = 74;
constexpr int N = 78;
constexpr int S = 83;
constexpr int W = 87;
constexpr int Y = 89;
constexpr int Z = 90;
constexpr int Numpad2 = 98;
constexpr int Numpad4 = 100;
constexpr int Numpad6 = 102;
constexpr int Numpad8 = 104;
}  // namespace vk

// What the platform offers the player beside the play keys, as the pause sign tells it: the
// window's keys that do something here, whether the game is played by touch controls on the
// screen rather than by keys, and whether the sound is on.
struct Offers {
  bool fullscreenKey = true;  // F11, and Alt+Enter
  bool muteKey = true;        // M
  bool scaleKeys = true;      // Ctrl+= and Ctrl+-
  bool touch = false;
  bool soundOn = true;

  bool operator==(const Offers&) const = default;
};

// A sound effect the game made: mono signed 16-bit samples at kSoundRate per second. The samples
// belong to the game and stay where they are for the whole run.
constexpr int kSoundRate = 22050;
struct SoundClip {
  const int16_t* samples = nullptr;
  int32_t count = 0;
};
// A set of effects to start together: bit n asks for clip n.
using SoundSet = uint32_t;
// Effects heard at once at most; a new one then takes the place of the one that started first.
constexpr int kSoundVoices = 4;

class Platform {
 public:
  virtual ~Platform() = default;

  // Windows are created hidden; a window has one persistent image the size of its client area,
  // which it repaints from. Drawing goes into the image and reaches the screen at Repaint. Each
  // window's image is one object for the platform's whole life, made anew in place with its window,
  // so whoever draws may keep a reference to it.
  virtual void CreateWindow(WindowId id, const WindowStyle& style) = 0;
  virtual void ShowWindow(WindowId id) = 0;
  virtual void HideWindow(WindowId id) = 0;
  virtual void DestroyWindow(WindowId id) = 0;
  virtual bool IsWindowShown(WindowId id) const = 0;
  virtual Image& WindowImage(WindowId id) = 0;
  virtual void Repaint(WindowId id) = 0;
  // While set, the window shows `picture`, of its image's size, in place of its image, which stays
  // as the game drew it: what is shown over a frame is no part of the frame. nullptr shows the
  // image again. The picture stays where it is, unchanged, for as long as it is shown: one drawn
  // anew is handed over again before the Repaint that shows it, and until then a platform may keep
  // on its screen what it put there of it.
  virtual void ShowInstead(WindowId id, const Image* picture) = 0;

  // Blocks until an event is there, without using the processor meanwhile.
  virtual Event WaitEvent() = 0;
  // Takes an event that is already pending; false when there is none.
  virtual bool PollEvent(Event& event) = 0;
  // True once the user has asked to close one of the program's windows, also one that has gone
  // since the request came; the request itself stays queued for the event loop.
  virtual bool CloseRequested() = 0;
  // Whether the game has a use for its 100 ms timer events now. While it has none (the title menu
  // waits, the game is paused) they would do nothing, so a platform may send none and sleep until
  // something else happens; the schedule goes on meanwhile, so the first tick after a pause falls
  // where it would have. Ticks are wanted until the game says otherwise.
  virtual void WantTicks(bool /*wanted*/) {}
  // Moves the timer's ticks from the next on this much later: a game on two machines keeps its
  // ticks centred on the other machine's.
  virtual void SlipTicks(int64_t /*microseconds*/) {}

  // True while the key with this virtual-key code is held down, by the keyboard or a pad. Only the
  // shell asks, once a tick, to make the tick's input record.
  virtual bool KeyHeld(int keyCode) = 0;
  // The controls of the fish in this seat (0 or 1) held by other means than keys and pads, such as
  // touch controls on the screen: bit n for Control n. A press that came and went since the last
  // time the seat was asked counts as held once, so that a tap shorter than a tick is not lost.
  virtual uint8_t ControlsHeld(int16_t /*seat*/) { return 0; }
  // The game in play has this many players; 0 when none is (the title menu): a platform that shows
  // controls on the screen shows them for these seats.
  virtual void PlayersInGame(int16_t /*players*/) {}
  virtual Offers PlayerOffers() const { return {}; }
  // Blocks the program's only thread; events that come meanwhile wait.
  virtual void Sleep(int milliseconds) = 0;
  // Ends the program at once with this exit status.
  [[noreturn]] virtual void EndProgram(int status) = 0;

  // The game's one generator of chance: uniform numbers r in [0, 1). Seeding from the clock gives
  // the seed it chose, so that a recording can play the same game again with SeedRandom.
  virtual uint64_t SeedRandomFromClock() = 0;
  virtual void SeedRandom(uint64_t seed) = 0;
  virtual double Random() = 0;
  // Where the generator stands, which SeedRandom puts it back to: a game taken up on another
  // machine draws the same numbers from there.
  virtual uint64_t RandomState() const = 0;

  // Sound. The effects are handed over once, before the first tick (at most 32 of them); playing
  // one then costs no allocation. Where there is no sound the game goes on silently.
  virtual void LoadSounds(std::span<const SoundClip> clips) = 0;
  virtual void PlaySounds(SoundSet effects) = 0;
  // Stops whatever is playing.
  virtual void SilenceSounds() = 0;

  // A steady count of milliseconds for a game on two machines: its waits, round trips and
  // give-up times. The rules never see it; the tick stays the game's only clock.
  virtual int64_t NetMilliseconds() = 0;

  // A link to ws://HOST:PORT/PATH, connecting at once; one whose address is refused comes closed,
  // with the reason. While it lives, the event wait tells of it with Net events. nullptr where the
  // platform has no network.
  virtual std::unique_ptr<NetLink> OpenLink(std::string_view /*url*/) { return nullptr; }
};

}  // namespace kurpo

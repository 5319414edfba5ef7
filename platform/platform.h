// The one seam between the game and the machine: two windows and their images, events, drawing,
// the keyboard, sleeping, ending the program and the game's generator of chance.
// Nothing outside platform/ talks to SDL; everything in the game goes through this interface.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/image.h"

namespace kurpo {

enum class WindowId : uint8_t { Game, Title };

struct WindowStyle {
  const char* caption = "";
  int width = 0;  // client area
  int height = 0;
  bool borderless = false;  // no frame, no title bar, not in the task bar
  // A window icon of its own, when given: an XPM picture whose "None" pixels stay clear.
  const char* const* iconXpm = nullptr;
};

enum class EventType : uint8_t {
  KeyDown,  // key-down of a focused window, auto-repeats included; keyCode is a virtual-key code
  Click,    // left click in a window; x, y in its client area
  Timer,    // the 100 ms tick of the game window's timer
  Close,    // the user asked to close a window (close button, Alt+F4, the window manager)
  Away,     // a shown window lost the keyboard focus or was minimised: the player looks elsewhere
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
constexpr int Up = 38;
constexpr int Down = 40;
constexpr int G = 71;
constexpr int J = 74;
constexpr int N = 78;
constexpr int Y = 89;
constexpr int Z = 90;
constexpr int Numpad2 = 98;
constexpr int Numpad4 = 100;
constexpr int Numpad6 = 102;
constexpr int Numpad8 = 104;
}  // namespace vk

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
  // which it repaints from. Drawing goes into the image and reaches the screen at Repaint.
  virtual void CreateWindow(WindowId id, const WindowStyle& style) = 0;
  virtual void ShowWindow(WindowId id) = 0;
  virtual void HideWindow(WindowId id) = 0;
  virtual void DestroyWindow(WindowId id) = 0;
  virtual bool IsWindowShown(WindowId id) const = 0;
  virtual Image& WindowImage(WindowId id) = 0;
  virtual void Repaint(WindowId id) = 0;

  // Blocks until an event is there, without using the processor meanwhile.
  virtual Event WaitEvent() = 0;
  // Takes an event that is already pending; false when there is none.
  virtual bool PollEvent(Event& event) = 0;
  // True once the user has asked to close one of the program's windows, also one that has gone
  // since the request came; the request itself stays queued for the event loop.
  virtual bool CloseRequested() = 0;

  // Drawing on a window's image. Colours are packed 0x00BBGGRR.
  virtual void FillBox(WindowId id, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       uint32_t bgr) = 0;
  // Paints only the glyphs, top-left of the text at (x, y), in points at 96 dpi.
  virtual void DrawText(WindowId id, std::string_view text, int32_t x, int32_t y, double points,
                        uint32_t bgr) = 0;
  virtual int TextWidth(std::string_view text, double points) = 0;
  virtual void MaskedBlit(WindowId id, const Picture& sheet, int32_t x, int32_t y, int32_t w,
                          int32_t h, int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY) = 0;
  virtual void DrawPicture(WindowId id, const Image& picture, int32_t x, int32_t y) = 0;

  // Decodes an XPM image compiled into the program.
  virtual Image DecodeXpm(const char* const* xpm) = 0;

  // True while the key with this virtual-key code is held down.
  virtual bool KeyHeld(int keyCode) = 0;
  // Blocks the program's only thread; events that come meanwhile wait.
  virtual void Sleep(int milliseconds) = 0;
  // Ends the program at once with this exit status.
  [[noreturn]] virtual void EndProgram(int status) = 0;

  // The game's one generator of chance: uniform numbers r in [0, 1).
  virtual void SeedRandomFromClock() = 0;
  virtual double Random() = 0;

  // Sound. The effects are handed over once, before the first tick (at most 32 of them); playing
  // one then costs no allocation. Where there is no sound the game goes on silently.
  virtual void LoadSounds(std::span<const SoundClip> clips) = 0;
  virtual void PlaySounds(SoundSet effects) = 0;
  // Stops whatever is playing.
  virtual void SilenceSounds() = 0;
};

}  // namespace kurpo

// The platform without a screen, for tests and tools: windows are images in memory, events and held
// keys are scripted, the generator is seeded by the caller, and every drawing call and every sound
// asked for can be logged.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/splitmix.h"
#include "platform/text.h"

namespace kurpo {

// Thrown by EndProgram, so a test or tool can see the program end and its exit status.
struct ProgramEnded {
  int status;
};

// Thrown by WaitEvent when the script has no event left: a real window system would wait forever.
struct NoMoreEvents {};

// One drawing call on the game window, as made.
struct DrawOp {
  enum class Kind : uint8_t { Box, Sprite, Text };
  Kind kind = Kind::Box;
  std::string name;            // the sheet of a sprite, the string of a text
  std::array<int32_t, 8> v{};  // box: x1 y1 x2 y2; sprite: X Y W H SrcX SrcY MaskX MaskY; text: x y
  double points = 0;           // text
  uint32_t colour = 0;         // box and text, packed 0x00BBGGRR
};

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(uint64_t seed = 1);

  // Script.
  void QueueEvent(const Event& event) { events_.push_back(event); }
  // A key press, or with `repeat` one of the auto-repeats that follow while the key is held.
  void QueueKeyDown(WindowId window, int keyCode, bool repeat = false);
  void QueueClick(WindowId window, int x, int y);
  void QueueTimer(int count = 1);
  void SetKeyHeld(int keyCode, bool held);
  void ReleaseAllKeys() { held_.fill(false); }
  // Numbers handed out by Random before the generator's own, in order.
  void QueueRandom(std::vector<double> values);
  // Called at each Sleep, before it returns: what the screen shows during the pause.
  std::function<void(int milliseconds)> onSleep;
  // Receives every drawing call on the game window while set.
  std::vector<DrawOp>* drawLog = nullptr;
  // Receives every set of effects the game asked to play, in order, while set.
  std::vector<SoundSet>* soundLog = nullptr;

  // Observation.
  bool WindowExists(WindowId id) const { return windows_[Index(id)].exists; }
  const WindowStyle& Style(WindowId id) const { return windows_[Index(id)].style; }
  int RepaintCount(WindowId id) const { return windows_[Index(id)].repaints; }
  size_t PendingEvents() const { return events_.size(); }
  int seedings = 0;
  int sleptMilliseconds = 0;
  std::span<const SoundClip> sounds;  // as handed over
  int silences = 0;

  // Platform.
  void CreateWindow(WindowId id, const WindowStyle& style) override;
  void ShowWindow(WindowId id) override;
  void HideWindow(WindowId id) override;
  void DestroyWindow(WindowId id) override;
  bool IsWindowShown(WindowId id) const override;
  Image& WindowImage(WindowId id) override { return windows_[Index(id)].image; }
  void Repaint(WindowId id) override { ++windows_[Index(id)].repaints; }
  Event WaitEvent() override;
  bool PollEvent(Event& event) override;
  bool CloseRequested() override;
  void FillBox(WindowId id, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) override;
  void DrawText(WindowId id, std::string_view text, int32_t x, int32_t y, double points,
                uint32_t bgr) override;
  int TextWidth(std::string_view text, double points) override;
  void MaskedBlit(WindowId id, const Picture& sheet, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY) override;
  void DrawPicture(WindowId id, const Image& picture, int32_t x, int32_t y) override;
  Image DecodeXpm(const char* const* xpm) override;
  bool KeyHeld(int keyCode) override;
  void Sleep(int milliseconds) override;
  [[noreturn]] void EndProgram(int status) override;
  void SeedRandomFromClock() override;
  double Random() override;
  void LoadSounds(std::span<const SoundClip> clips) override { sounds = clips; }
  void PlaySounds(SoundSet effects) override;
  void SilenceSounds() override { ++silences; }

 private:
  struct Window {
    bool exists = false;
    bool shown = false;
    int repaints = 0;
    WindowStyle style;
    Image image;
  };
  static size_t Index(WindowId id) { return size_t(id); }
  // A real window system gives key presses and clicks only to a window on the screen.
  bool Deliverable(const Event& event) const;
  // Only the game window's drawing is logged, and nothing is built while no log is set.
  bool Logging(WindowId id) const;

  uint64_t seed_;
  SplitMix64 generator_;
  std::deque<double> scriptedRandom_;
  std::deque<Event> events_;
  bool closeDropped_ = false;  // a close came for a window that had gone
  std::array<bool, 256> held_{};
  std::array<Window, 2> windows_;
  TextRenderer text_;
};

}  // namespace kurpo

// The platform without a screen, for tests and tools: windows are images in memory, events and held
// keys are scripted, the generator is seeded by the caller, and every sound asked for can be
// logged.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/link/link_watch.h"
#include "platform/platform.h"
#include "platform/shown_rows.h"
#include "platform/splitmix.h"

namespace kurpo {

// Thrown by EndProgram, so a test or tool can see the program end and its exit status.
struct ProgramEnded {
  int status;
};

// Thrown by WaitEvent when the script has no event left: a real window system would wait forever.
struct NoMoreEvents {};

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
  // The controls a seat holds by touch, bits in Control order, until set again.
  void SetControlsHeld(int16_t seat, uint8_t controls) { controls_[size_t(seat & 1)] = controls; }
  // What the platform says it offers the player.
  Offers offers;
  // Numbers handed out by Random before the generator's own, in order.
  void QueueRandom(std::vector<double> values);
  // Called at each Sleep, before it returns: what the screen shows during the pause.
  std::function<void(int milliseconds)> onSleep;
  // Receives every set of effects the game asked to play, in order, while set.
  std::vector<SoundSet>* soundLog = nullptr;

  // Observation.
  bool WindowExists(WindowId id) const { return windows_[Index(id)].exists; }
  const WindowStyle& Style(WindowId id) const { return windows_[Index(id)].style; }
  int RepaintCount(WindowId id) const { return windows_[Index(id)].repaints; }
  // The rows the last repaint sent, as a screen that keeps its last picture would be sent them.
  ShownBands RepaintedRows(WindowId id) const { return windows_[Index(id)].repaintedRows; }
  // What the window shows: its image, or the picture it was given to show in its place.
  const Image& Shown(WindowId id) const {
    const Window& window = windows_[Index(id)];
    return window.instead != nullptr ? *window.instead : window.image;
  }
  size_t PendingEvents() const { return events_.size(); }
  bool TicksWanted() const { return ticksWanted_; }
  int16_t PlayersInPlay() const { return playersInGame_; }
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
  void Repaint(WindowId id) override;
  void ShowInstead(WindowId id, const Image* picture) override {
    windows_[Index(id)].instead = picture;
  }
  Event WaitEvent() override;
  bool PollEvent(Event& event) override;
  bool CloseRequested() override;
  void WantTicks(bool wanted) override { ticksWanted_ = wanted; }
  bool KeyHeld(int keyCode) override;
  uint8_t ControlsHeld(int16_t seat) override { return controls_[size_t(seat & 1)]; }
  void PlayersInGame(int16_t players) override { playersInGame_ = players; }
  Offers PlayerOffers() const override { return offers; }
  void Sleep(int milliseconds) override;
  [[noreturn]] void EndProgram(int status) override;
  uint64_t SeedRandomFromClock() override;
  void SeedRandom(uint64_t seed) override;
  double Random() override;
  uint64_t RandomState() const override { return generator_.state; }
  void LoadSounds(std::span<const SoundClip> clips) override { sounds = clips; }
  void PlaySounds(SoundSet effects) override;
  void SilenceSounds() override { ++silences; }
  int64_t NetMilliseconds() override;
  // Links are real: a headless seat plays against another machine through the relay too.
  std::unique_ptr<NetLink> OpenLink(std::string_view url) override { return links_.Open(url); }

  // Without a display to wait on: blocks until `link`, one of this platform's, has a message to
  // take (true), or has closed or the time is up (false). Connecting links are waited through.
  bool WaitForMessage(NetLink& link, int milliseconds) {
    return links_.WaitForMessage(link, milliseconds);
  }

 private:
  struct Window {
    bool exists = false;
    bool shown = false;
    int repaints = 0;
    WindowStyle style;
    Image image;
    const Image* instead = nullptr;
    ShownRows shownRows;
    ShownBands repaintedRows;
  };
  static size_t Index(WindowId id) { return size_t(id); }
  // A real window system gives key presses and clicks only to a window on the screen.
  bool Deliverable(const Event& event) const;

  uint64_t seed_;
  SplitMix64 generator_;
  std::deque<double> scriptedRandom_;
  std::deque<Event> events_;
  bool closeDropped_ = false;  // a close came for a window that had gone
  bool ticksWanted_ = true;
  std::array<bool, 256> held_{};
  std::array<uint8_t, 2> controls_{};
  int16_t playersInGame_ = 0;
  std::array<Window, 2> windows_;
  LinkWatch links_;
};

}  // namespace kurpo

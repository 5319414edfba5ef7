// The platform without a screen: windows are images in memory, events and held keys are scripted.
#include "platform/headless/headless_platform.h"

#include <chrono>

namespace kurpo {

HeadlessPlatform::HeadlessPlatform(uint64_t seed) : seed_(seed) {
  generator_.state = seed;
}

void HeadlessPlatform::QueueKeyDown(WindowId window, int keyCode, bool repeat) {
  events_.push_back(Event{EventType::KeyDown, window, keyCode, 0, 0, repeat});
}

void HeadlessPlatform::QueueClick(WindowId window, int x, int y) {
  events_.push_back(Event{EventType::Click, window, 0, x, y});
}

void HeadlessPlatform::QueueTimer(int count) {
  for (int i = 0; i < count; ++i)
    events_.push_back(Event{EventType::Timer, WindowId::Game, 0, 0, 0});
}

void HeadlessPlatform::SetKeyHeld(int keyCode, bool held) {
  if (keyCode >= 0 && keyCode < int(held_.size())) held_[size_t(keyCode)] = held;
}

void HeadlessPlatform::QueueRandom(std::vector<double> values) {
  scriptedRandom_.insert(scriptedRandom_.end(), values.begin(), values.end());
}

void HeadlessPlatform::CreateWindow(WindowId id, const WindowStyle& style) {
  Window& window = windows_[Index(id)];
  window.exists = true;
  window.shown = false;
  window.style = style;
  window.image = Image(style.width, style.height);
  window.shownRows = ShownRows{};
}

void HeadlessPlatform::ShowWindow(WindowId id) {
  Window& window = windows_[Index(id)];
  if (!window.exists) return;
  window.shown = true;
  // A window just shown holds nothing of its image yet.
  window.shownRows.Forget();
}

// A picture shown in the image's place is no drawing of the image's: all of it goes.
void HeadlessPlatform::Repaint(WindowId id) {
  Window& window = windows_[Index(id)];
  ++window.repaints;
  if (window.instead != nullptr) {
    window.repaintedRows = ShownBands{RowBand{0, window.instead->height}, RowBand{}};
    window.shownRows.Forget();
    return;
  }
  window.repaintedRows = window.shownRows.Take(window.image, false);
}

void HeadlessPlatform::HideWindow(WindowId id) {
  windows_[Index(id)].shown = false;
}

void HeadlessPlatform::DestroyWindow(WindowId id) {
  windows_[Index(id)].exists = false;
  windows_[Index(id)].shown = false;
}

bool HeadlessPlatform::IsWindowShown(WindowId id) const {
  return windows_[Index(id)].shown;
}

bool HeadlessPlatform::Deliverable(const Event& event) const {
  switch (event.type) {
    case EventType::KeyDown:
    case EventType::Click:
    case EventType::Away:
    case EventType::Pause:
    case EventType::OffersChanged:
      return windows_[Index(event.window)].shown;
    case EventType::Close:
      return windows_[Index(event.window)].exists;
    case EventType::Timer:
      // As on a screen, a tick the game has no use for never comes.
      return windows_[Index(WindowId::Game)].exists && ticksWanted_;
    case EventType::Net:
      // A scripted link event stands for one whatever the windows.
      return true;
  }
  return false;
}

Event HeadlessPlatform::WaitEvent() {
  Event event;
  if (!PollEvent(event)) throw NoMoreEvents{};
  return event;
}

bool HeadlessPlatform::PollEvent(Event& event) {
  while (!events_.empty()) {
    event = events_.front();
    events_.pop_front();
    if (Deliverable(event)) return true;
    closeDropped_ = closeDropped_ || event.type == EventType::Close;
  }
  return false;
}

// The script is the window system's queue: a close waiting in it counts, whichever window it names,
// and so does one that was passed over because its window had gone.
bool HeadlessPlatform::CloseRequested() {
  if (closeDropped_) return true;
  for (const Event& event : events_)
    if (event.type == EventType::Close) return true;
  return false;
}

bool HeadlessPlatform::KeyHeld(int keyCode) {
  return keyCode >= 0 && keyCode < int(held_.size()) && held_[size_t(keyCode)];
}

void HeadlessPlatform::Sleep(int milliseconds) {
  sleptMilliseconds += milliseconds;
  if (onSleep) onSleep(milliseconds);
}

void HeadlessPlatform::EndProgram(int status) {
  throw ProgramEnded{status};
}

int64_t HeadlessPlatform::NetMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A new game re-seeds "from the clock": here the clock is the seed the caller gave.
uint64_t HeadlessPlatform::SeedRandomFromClock() {
  ++seedings;
  generator_.state = seed_;
  return seed_;
}

void HeadlessPlatform::SeedRandom(uint64_t seed) {
  ++seedings;
  generator_.state = seed;
}

double HeadlessPlatform::Random() {
  if (!scriptedRandom_.empty()) {
    const double value = scriptedRandom_.front();
    scriptedRandom_.pop_front();
    return value;
  }
  return generator_.NextUnit();
}

void HeadlessPlatform::PlaySounds(SoundSet effects) {
  if (soundLog != nullptr) soundLog->push_back(effects);
}

}  // namespace kurpo

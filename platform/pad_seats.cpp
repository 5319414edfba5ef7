// Seats for two gamepads, and what their buttons and sticks mean to the game.
#include "platform/pad_seats.h"

#include <algorithm>

#include "platform/platform.h"

namespace kurpo {

namespace {

// The five keys of each player, in the order up, down, left, right, blow.
constexpr std::array<std::array<int, 5>, PadSeats::kSeats> kSeatKeys = {{
    {vk::Y, vk::N, vk::G, vk::J, vk::Z},
    {vk::Numpad8, vk::Numpad2, vk::Numpad4, vk::Numpad6, vk::Up},
}};

}  // namespace

// Attaching a pad again changes nothing: a seated one gets its seat back with its held buttons
// kept, a waiting one keeps its place in the queue. A new pad takes the lowest free seat.
int PadSeats::Attach(int32_t pad) {
  if (pad < 0) return -1;
  if (Find(pad) != nullptr) return SeatOf(pad);
  if (std::find(waiting_.begin(), waiting_.end(), pad) != waiting_.end()) return -1;
  for (int i = 0; i < kSeats; ++i) {
    if (seats_[size_t(i)].pad < 0) {
      seats_[size_t(i)] = Seat{};
      seats_[size_t(i)].pad = pad;
      return i;
    }
  }
  // The queue is packed from the front, with -1 in its unused places, so the first -1 is its end.
  // With no place left the pad is not kept at all, and the result is -1 as for one that waits.
  const auto free = std::find(waiting_.begin(), waiting_.end(), -1);
  if (free != waiting_.end()) *free = pad;
  return -1;
}

void PadSeats::Detach(int32_t pad) {
  const auto queued = std::find(waiting_.begin(), waiting_.end(), pad);
  if (queued != waiting_.end()) {
    // The queue closes up behind a pad that leaves while it waits.
    std::rotate(queued, queued + 1, waiting_.end());
    waiting_.back() = -1;
    return;
  }
  Seat* seat = Find(pad);
  if (seat == nullptr) return;
  *seat = Seat{};
  // The longest-waiting pad takes over this same seat, so the other player's keys stay put. With 5
  // and 7 waiting, 5 sits down and the rotation leaves 7 in front and the old 5 at the back, to be
  // overwritten with -1.
  if (waiting_.front() >= 0) {
    seat->pad = waiting_.front();
    std::rotate(waiting_.begin(), waiting_.begin() + 1, waiting_.end());
    waiting_.back() = -1;
  }
}

int PadSeats::SeatOf(int32_t pad) const {
  for (int i = 0; i < kSeats; ++i) {
    if (pad >= 0 && seats_[size_t(i)].pad == pad) return i;
  }
  return -1;
}

int PadSeats::Press(int32_t pad, PadButton button, bool down, PadScreen screen) {
  Seat* seat = Find(pad);
  const size_t index = size_t(button);
  if (seat == nullptr || index >= seat->buttons.size()) return 0;
  // Taken before the button changes, so that KeyDownFor can tell a new direction from one already
  // held, by the stick for instance.
  const Directions before = DirectionsOf(*seat);
  const bool wasDown = seat->buttons[index];
  seat->buttons[index] = down;
  // Only a fresh press gives a key-down; the stick and the D-pad have no repeat of their own.
  if (!down || wasDown) return 0;
  return KeyDownFor(before, *seat, button, screen);
}

int PadSeats::Move(int32_t pad, PadAxis axis, int value, PadScreen screen) {
  Seat* seat = Find(pad);
  if (seat == nullptr) return 0;
  const Directions before = DirectionsOf(*seat);
  (axis == PadAxis::X ? seat->x : seat->y) = std::clamp(value, -32768, 32767);
  return KeyDownFor(before, *seat, std::nullopt, screen);
}

// Pads keep their seats and places in the queue. A button still down counts as a fresh press at
// its next down report.
void PadSeats::ReleaseAll() {
  for (Seat& seat : seats_) {
    seat.buttons.fill(false);
    seat.x = 0;
    seat.y = 0;
  }
}

// Player 2 blows with vk::Up, so the second pad's A holds that key, while its up direction holds
// vk::Numpad8.
bool PadSeats::Holds(int keyCode) const {
  for (size_t i = 0; i < seats_.size(); ++i) {
    const Seat& seat = seats_[i];
    if (seat.pad < 0) continue;
    const Directions held = DirectionsOf(seat);
    const std::array<int, 5>& keys = kSeatKeys[i];
    const bool blow = seat.buttons[size_t(PadButton::A)];
    const std::array<bool, 5> holds = {held.up, held.down, held.left, held.right, blow};
    for (size_t k = 0; k < keys.size(); ++k) {
      if (holds[k] && keys[k] == keyCode) return true;
    }
  }
  return false;
}

PadSeats::Directions PadSeats::DirectionsOf(const Seat& seat) {
  const auto& b = seat.buttons;
  Directions d;
  // Stick and D-pad count alike. At -8000 the stick still holds nothing, at -8001 it holds up.
  d.up = b[size_t(PadButton::Up)] || seat.y < -kDeadZone;
  d.down = b[size_t(PadButton::Down)] || seat.y > kDeadZone;
  d.left = b[size_t(PadButton::Left)] || seat.x < -kDeadZone;
  d.right = b[size_t(PadButton::Right)] || seat.x > kDeadZone;
  return d;
}

int PadSeats::KeyDownFor(const Directions& before, const Seat& after,
                         std::optional<PadButton> pressed, PadScreen screen) {
  const bool start = pressed == PadButton::Start;
  switch (screen) {
    case PadScreen::Menu: {
      if (pressed == PadButton::A || start) return vk::Return;
      const Directions now = DirectionsOf(after);
      // Only a direction that was not held before counts: a stick going from -9000 to -20000 gives
      // no second vk::Up.
      if (now.up && !before.up) return vk::Up;
      if (now.down && !before.down) return vk::Down;
      return 0;
    }
    case PadScreen::Game:
      // Directions and A give no key-down here; they show only through Holds.
      return start ? vk::Space : 0;
    case PadScreen::Nowhere:
      return 0;
  }
  return 0;
}

PadSeats::Seat* PadSeats::Find(int32_t pad) {
  for (Seat& seat : seats_) {
    // A free seat has pad -1, so without the first test a negative number would match it.
    if (pad >= 0 && seat.pad == pad) return &seat;
  }
  return nullptr;
}

const PadSeats::Seat* PadSeats::Find(int32_t pad) const {
  for (const Seat& seat : seats_) {
    if (pad >= 0 && seat.pad == pad) return &seat;
  }
  return nullptr;
}

}  // namespace kurpo

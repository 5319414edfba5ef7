// Gamepads as players' keys: the first pad holds player 1's keys, the second player 2's. Pads are
// known by a number of their own (SDL's instance id); this piece keeps no SDL state, so the whole
// mapping from buttons and the stick to held keys and key-down events is plain arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace kurpo {

// The controls a pad plays with: the D-pad, the south face button and Start.
enum class PadButton : uint8_t { Up, Down, Left, Right, A, Start };
constexpr int kPadButtons = 6;

// The left stick's two axes, -32768 (left, up) to 32767 (right, down).
enum class PadAxis : uint8_t { X, Y };

// Where a pad's key-down events go: the title menu, the game window, or nowhere (no window of the
// game has the focus).
enum class PadScreen : uint8_t { Nowhere, Menu, Game };

class PadSeats {
 public:
  static constexpr int kSeats = 2;
  // Pads that come when both seats are taken wait, in order, for one to free.
  static constexpr int kWaiting = 6;
  // A stick this far from the middle, or less, holds no direction: worn sticks rest off centre.
  static constexpr int kDeadZone = 8000;

  // Returns the seat the pad takes (0 or 1), or -1 when it has to wait or cannot be kept.
  int Attach(int32_t pad);
  // A pad that leaves frees its seat, for the longest-waiting pad if there is one.
  void Detach(int32_t pad);
  int SeatOf(int32_t pad) const;

  // Each returns the virtual-key code of the key-down event the change gives, or 0.
  int Press(int32_t pad, PadButton button, bool down, PadScreen screen);
  int Move(int32_t pad, PadAxis axis, int value, PadScreen screen);

  // Lets go of every button and centres every stick, as when the game loses the focus.
  void ReleaseAll();

  // True while a seated pad holds the key with this virtual-key code.
  bool Holds(int keyCode) const;

 private:
  struct Directions {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
  };
  struct Seat {
    int32_t pad = -1;
    std::array<bool, kPadButtons> buttons{};
    int x = 0;
    int y = 0;
  };

  static Directions DirectionsOf(const Seat& seat);
  static int KeyDownFor(const Directions& before, const Seat& after,
                        std::optional<PadButton> pressed, PadScreen screen);
  Seat* Find(int32_t pad);
  const Seat* Find(int32_t pad) const;

  std::array<Seat, kSeats> seats_{};
  std::array<int32_t, kWaiting> waiting_{-1, -1, -1, -1, -1, -1};
};

}  // namespace kurpo

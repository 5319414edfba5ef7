// Gamepads as players' keys: the dead zone, two players, pads that come and go, the focus, and the
// key-down events a pad gives in the menu and in the game.
#include "platform/pad_seats.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"

namespace kurpo {
namespace {

constexpr int kPlayer1[] = {vk::Y, vk::N, vk::G, vk::J, vk::Z};
constexpr int kPlayer2[] = {vk::Numpad8, vk::Numpad2, vk::Numpad4, vk::Numpad6, vk::Up};

std::vector<int> HeldKeys(const PadSeats& seats) {
  std::vector<int> held;
  for (int key : kPlayer1)
    if (seats.Holds(key)) held.push_back(key);
  for (int key : kPlayer2)
    if (seats.Holds(key)) held.push_back(key);
  return held;
}

struct StickCase {
  PadAxis axis;
  int value;
  std::vector<int> held;
};

TEST(PadSeats, StickHoldsADirectionOnlyBeyondTheDeadZone) {
  const StickCase cases[] = {
      {PadAxis::X, 0, {}},
      {PadAxis::X, PadSeats::kDeadZone, {}},
      {PadAxis::X, -PadSeats::kDeadZone, {}},
      {PadAxis::X, PadSeats::kDeadZone + 1, {vk::J}},
      {PadAxis::X, -PadSeats::kDeadZone - 1, {vk::G}},
      {PadAxis::Y, -32768, {vk::Y}},
      {PadAxis::Y, 32767, {vk::N}},
      {PadAxis::Y, 3000, {}},
  };
  for (const StickCase& c : cases) {
    PadSeats seats;
    ASSERT_EQ(seats.Attach(7), 0);
    seats.Move(7, c.axis, c.value, PadScreen::Game);
    EXPECT_EQ(HeldKeys(seats), c.held) << "axis " << int(c.axis) << " at " << c.value;
  }
}

TEST(PadSeats, FirstPadPlaysPlayerOneAndSecondPlayerTwo) {
  PadSeats seats;
  ASSERT_EQ(seats.Attach(20), 0);
  ASSERT_EQ(seats.Attach(11), 1);
  seats.Press(11, PadButton::Up, true, PadScreen::Game);
  seats.Press(11, PadButton::A, true, PadScreen::Game);
  EXPECT_EQ(HeldKeys(seats), (std::vector<int>{vk::Numpad8, vk::Up}));
  seats.Press(20, PadButton::Right, true, PadScreen::Game);
  seats.Press(20, PadButton::A, true, PadScreen::Game);
  seats.Move(11, PadAxis::X, -20000, PadScreen::Game);
  EXPECT_EQ(HeldKeys(seats), (std::vector<int>{vk::J, vk::Z, vk::Numpad8, vk::Numpad4, vk::Up}));
  // The D-pad and the stick hold the same key; letting go of one leaves it held by the other.
  seats.Press(20, PadButton::Right, false, PadScreen::Game);
  seats.Move(20, PadAxis::X, 30000, PadScreen::Game);
  seats.Press(20, PadButton::Right, true, PadScreen::Game);
  seats.Press(20, PadButton::Right, false, PadScreen::Game);
  EXPECT_TRUE(seats.Holds(vk::J));
  // Start holds nothing: it only pauses.
  seats.Press(20, PadButton::Start, true, PadScreen::Game);
  EXPECT_FALSE(seats.Holds(vk::Space));
}

TEST(PadSeats, PadThatLeavesFreesItsSeatAndItsKeys) {
  PadSeats seats;
  ASSERT_EQ(seats.Attach(3), 0);
  ASSERT_EQ(seats.Attach(4), 1);
  EXPECT_EQ(seats.Attach(3), 0) << "a pad announced twice keeps its seat";
  EXPECT_EQ(seats.Attach(5), -1) << "a third pad waits";
  seats.Press(3, PadButton::A, true, PadScreen::Game);
  seats.Press(4, PadButton::Down, true, PadScreen::Game);
  seats.Press(5, PadButton::Left, true, PadScreen::Game);
  EXPECT_EQ(HeldKeys(seats), (std::vector<int>{vk::Z, vk::Numpad2}));

  seats.Detach(3);
  EXPECT_EQ(seats.SeatOf(4), 1) << "the second player keeps the second pad";
  EXPECT_EQ(seats.SeatOf(5), 0) << "the waiting pad takes the free seat";
  EXPECT_EQ(HeldKeys(seats), (std::vector<int>{vk::Numpad2}))
      << "the leaving pad's blow is let go, the newcomer starts with nothing held";
  seats.Press(5, PadButton::Left, true, PadScreen::Game);
  EXPECT_EQ(HeldKeys(seats), (std::vector<int>{vk::G, vk::Numpad2}));

  seats.Detach(4);
  seats.Detach(5);
  EXPECT_EQ(HeldKeys(seats), std::vector<int>{});
  EXPECT_EQ(seats.SeatOf(4), -1);
  // The pads come back in the other order: whichever comes first is player 1.
  EXPECT_EQ(seats.Attach(4), 0);
  EXPECT_EQ(seats.Attach(3), 1);
  seats.Detach(9);  // never seen: nothing changes
  EXPECT_EQ(seats.SeatOf(4), 0);
  EXPECT_EQ(seats.SeatOf(3), 1);
}

TEST(PadSeats, WaitingPadThatLeavesGivesUpItsTurn) {
  PadSeats seats;
  seats.Attach(1);
  seats.Attach(2);
  seats.Attach(3);
  seats.Attach(4);
  seats.Detach(3);
  seats.Detach(1);
  EXPECT_EQ(seats.SeatOf(4), 0);
  EXPECT_EQ(seats.SeatOf(3), -1);
}

TEST(PadSeats, FocusLossLetsGoOfEverything) {
  PadSeats seats;
  seats.Attach(1);
  seats.Attach(2);
  seats.Press(1, PadButton::A, true, PadScreen::Game);
  seats.Move(1, PadAxis::Y, -32768, PadScreen::Game);
  seats.Press(2, PadButton::Right, true, PadScreen::Game);
  seats.Move(2, PadAxis::X, -32768, PadScreen::Game);
  ASSERT_EQ(HeldKeys(seats).size(), 4u);
  seats.ReleaseAll();
  EXPECT_EQ(HeldKeys(seats), std::vector<int>{});
  // The seats stay: a fresh press after the focus comes back counts at once.
  seats.Press(2, PadButton::A, true, PadScreen::Game);
  EXPECT_EQ(HeldKeys(seats), (std::vector<int>{vk::Up}));
}

struct Step {
  PadScreen screen;
  bool stick;        // a move of the stick's Y axis, else a button
  PadButton button;  // for a button
  int value;         // stick position, or 1 for down and 0 for up
  int keyDown;       // the key-down event it gives, 0 for none
};

TEST(PadSeats, KeyDownEventsInTheMenuAndTheGame) {
  constexpr PadScreen M = PadScreen::Menu;
  constexpr PadScreen G = PadScreen::Game;
  const Step steps[] = {
      {M, false, PadButton::Down, 1, vk::Down},
      {M, false, PadButton::Down, 1, 0},  // held, not pressed again
      {M, true, {}, 30000, 0},            // the stick adds nothing to the D-pad's Down
      {M, false, PadButton::Down, 0, 0},
      {M, true, {}, 0, 0},
      {M, true, {}, -PadSeats::kDeadZone, 0},
      {M, true, {}, -20000, vk::Up},
      {M, true, {}, -32768, 0},  // further out is still the same push
      {M, true, {}, 0, 0},
      {M, true, {}, -9000, vk::Up},  // back through the middle pushes again
      {M, true, {}, 0, 0},
      {M, false, PadButton::Left, 1, 0},
      {M, false, PadButton::A, 1, vk::Return},
      {M, false, PadButton::A, 0, 0},
      {M, false, PadButton::Start, 1, vk::Return},
      {M, false, PadButton::Start, 0, 0},
      {G, false, PadButton::A, 1, 0},
      {G, false, PadButton::Up, 1, 0},
      {G, false, PadButton::Start, 1, vk::Space},
      {G, false, PadButton::Start, 0, 0},
      {PadScreen::Nowhere, false, PadButton::Start, 1, 0},
  };
  PadSeats seats;
  seats.Attach(1);
  seats.Attach(2);
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    // Every step on both pads: the second pad works the menu just as the first.
    for (int32_t pad : {1, 2}) {
      const int got = s.stick ? seats.Move(pad, PadAxis::Y, s.value, s.screen)
                              : seats.Press(pad, s.button, s.value != 0, s.screen);
      EXPECT_EQ(got, s.keyDown) << "step " << i << " on pad " << pad;
    }
  }
  EXPECT_EQ(seats.Press(3, PadButton::Start, true, M), 0) << "a pad without a seat gives nothing";
}

}  // namespace
}  // namespace kurpo

// Gamepads through SDL, with SDL's virtual joysticks standing in for real pads: no display needed.
#include "platform/sdl/sdl_gamepad.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/platform.h"
#include "tests/virtual_pad.h"

namespace kurpo {
namespace {

// One virtual game controller, driven as a player would drive a pad.
class VirtualPad {
 public:
  VirtualPad() {
    const int index = testing::AttachVirtualPad("test pad");
    if (index >= 0) joystick_ = SDL_JoystickOpen(index);
    if (joystick_ != nullptr) id_ = SDL_JoystickInstanceID(joystick_);
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool ok() const { return joystick_ != nullptr; }
  SDL_JoystickID id() const { return id_; }

  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  }
  void Unplug() {
    if (joystick_ == nullptr) return;
    // Device indices shift as pads come and go: find this one's by its id.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
        SDL_JoystickDetachVirtual(i);
        break;
      }
    }
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

class SdlGamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pads = std::make_unique<SdlGamepads>();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) GTEST_SKIP() << SDL_GetError();
  }
  void TearDown() override {
    first.reset();
    second.reset();
    third.reset();
    if (pads) pads->Close();
  }

  std::unique_ptr<VirtualPad> Plug() {
    auto pad = std::make_unique<VirtualPad>();
    EXPECT_TRUE(pad->ok()) << SDL_GetError();
    Pump();
    return pad;
  }

  // Reads the pads, as every tick does; returns the key-downs they gave.
  std::vector<int> Pump(PadScreen screen = PadScreen::Game) {
    pads->Update(screen);
    std::vector<int> keyDowns;
    int key = 0;
    PadScreen given = PadScreen::Nowhere;
    while (pads->TakeKeyDown(key, given)) {
      EXPECT_EQ(given, screen);
      keyDowns.push_back(key);
    }
    return keyDowns;
  }

  std::unique_ptr<SdlGamepads> pads;
  std::unique_ptr<VirtualPad> first, second, third;
};

TEST_F(SdlGamepadTest, TwoPadsSteerTheTwoPlayers) {
  first = Plug();
  second = Plug();
  EXPECT_EQ(pads->SeatOf(first->id()), 0);
  EXPECT_EQ(pads->SeatOf(second->id()), 1);

  first->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  first->Button(SDL_CONTROLLER_BUTTON_A, true);
  second->Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
  second->Axis(SDL_CONTROLLER_AXIS_LEFTX, PadSeats::kDeadZone / 2);
  Pump();
  EXPECT_TRUE(pads->Holds(vk::J));
  EXPECT_TRUE(pads->Holds(vk::Z));
  EXPECT_TRUE(pads->Holds(vk::Numpad8));
  EXPECT_FALSE(pads->Holds(vk::Numpad6)) << "inside the dead zone";
  EXPECT_FALSE(pads->Holds(vk::Y)) << "the second pad's stick is not player 1's";
  EXPECT_FALSE(pads->Holds(vk::Up)) << "the second pad's blow is not pressed";

  first->Button(SDL_CONTROLLER_BUTTON_A, false);
  second->Button(SDL_CONTROLLER_BUTTON_A, true);
  second->Axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
  // Buttons that mean nothing to the game hold nothing.
  first->Button(SDL_CONTROLLER_BUTTON_B, true);
  first->Axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
  Pump();
  EXPECT_FALSE(pads->Holds(vk::Z));
  EXPECT_FALSE(pads->Holds(vk::Y));
  EXPECT_TRUE(pads->Holds(vk::Up));
  EXPECT_TRUE(pads->Holds(vk::Numpad6));
}

TEST_F(SdlGamepadTest, PadsWorkTheMenuAndStartPauses) {
  first = Plug();
  second = Plug();
  first->Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(Pump(PadScreen::Menu), std::vector<int>{vk::Down});
  first->Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  second->Axis(SDL_CONTROLLER_AXIS_LEFTY, -25000);
  EXPECT_EQ(Pump(PadScreen::Menu), std::vector<int>{vk::Up});
  second->Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(Pump(PadScreen::Menu), std::vector<int>{vk::Return});
  // A virtual pad is sampled like a real one: a press and release between two looks are lost.
  first->Button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_EQ(Pump(PadScreen::Game), std::vector<int>{vk::Space});
  first->Button(SDL_CONTROLLER_BUTTON_START, false);
  second->Button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_EQ(Pump(PadScreen::Game), std::vector<int>{vk::Space});
  third = Plug();
  third->Button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_EQ(Pump(PadScreen::Game), std::vector<int>{}) << "a third pad has no seat";
}

TEST_F(SdlGamepadTest, PadsComeAndGoInEitherOrder) {
  first = Plug();
  second = Plug();
  third = Plug();
  EXPECT_EQ(pads->SeatOf(third->id()), -1);
  second->Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  first->Button(SDL_CONTROLLER_BUTTON_A, true);
  Pump();
  ASSERT_TRUE(pads->Holds(vk::Z));

  first->Unplug();
  Pump();
  EXPECT_FALSE(pads->Holds(vk::Z)) << "a pad unplugged with its button down lets go of it";
  EXPECT_EQ(pads->SeatOf(second->id()), 1) << "the second player keeps the second pad";
  EXPECT_EQ(pads->SeatOf(third->id()), 0) << "the waiting pad becomes player 1";
  EXPECT_TRUE(pads->Holds(vk::Numpad4));

  second->Unplug();
  third->Unplug();
  Pump();
  EXPECT_FALSE(pads->Holds(vk::Numpad4));
  // Plugged in again, the newest pad is player 1 when it is the first one there.
  first = Plug();
  first->Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  Pump();
  EXPECT_EQ(pads->SeatOf(first->id()), 0);
  EXPECT_TRUE(pads->Holds(vk::Y));
}

TEST_F(SdlGamepadTest, FocusLossLetsGoOfBothPads) {
  first = Plug();
  second = Plug();
  first->Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  second->Button(SDL_CONTROLLER_BUTTON_A, true);
  Pump();
  ASSERT_TRUE(pads->Holds(vk::G));
  ASSERT_TRUE(pads->Holds(vk::Up));
  pads->ReleaseAll();
  EXPECT_FALSE(pads->Holds(vk::G));
  EXPECT_FALSE(pads->Holds(vk::Up));
  // Held on through the focus change, a button counts again once it is pressed anew.
  second->Button(SDL_CONTROLLER_BUTTON_A, false);
  Pump();
  EXPECT_FALSE(pads->Holds(vk::Up));
  second->Button(SDL_CONTROLLER_BUTTON_A, true);
  Pump();
  EXPECT_TRUE(pads->Holds(vk::Up));
}

}  // namespace
}  // namespace kurpo

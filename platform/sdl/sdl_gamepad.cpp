// SDL's controller events fed into the pads' seats.
#include "platform/sdl/sdl_gamepad.h"

#include <optional>

namespace kurpo {

namespace {

// Buttons without a counterpart give nullopt, and Handle then drops their presses and releases
// alike.
std::optional<PadButton> ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    default:
      return std::nullopt;
  }
}

// The instance id stays with a pad while it is plugged in, whereas a device index can shift as
// others come and go.
SDL_JoystickID IdOf(SDL_GameController* pad) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

}  // namespace

SdlGamepads::SdlGamepads() {
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  // Pads already plugged in announce themselves as added devices, like the ones that come later.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlGamepads::Update(PadScreen screen) {
  if (!started_) return;
  SDL_GameControllerUpdate();
  std::array<SDL_Event, 16> batch;
  for (;;) {
    // Taking only the controller range leaves window and keyboard events queued in their order. A
    // full batch may mean more are waiting, so the loop runs until none come.
    const int got = SDL_PeepEvents(batch.data(), int(batch.size()), SDL_GETEVENT,
                                   SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED);
    if (got <= 0) break;
    for (int i = 0; i < got; ++i) {
      const int keyCode = Handle(batch[size_t(i)], screen);
      // With the ring full the key-down is lost, but Handle has already run, so the seats still
      // know of the press.
      if (keyCode == 0 || pendingCount_ == pending_.size()) continue;
      // The ring wraps: with 16 slots, first at 14 and 3 pending, the new entry goes to slot (14 +
      // 3) % 16 = 1.
      pending_[(pendingFirst_ + pendingCount_) % pending_.size()] = KeyDown{keyCode, screen};
      ++pendingCount_;
    }
  }
}

bool SdlGamepads::TakeKeyDown(int& keyCode, PadScreen& screen) {
  if (pendingCount_ == 0) return false;
  const KeyDown& next = pending_[pendingFirst_];
  keyCode = next.keyCode;
  screen = next.screen;
  pendingFirst_ = (pendingFirst_ + 1) % pending_.size();
  --pendingCount_;
  return true;
}

int SdlGamepads::Handle(const SDL_Event& raw, PadScreen screen) {
  if (!started_) return 0;
  switch (raw.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is a device index; for a removed one it is an instance id,
      // hence the different parameters of Open and Forget.
      Open(raw.cdevice.which);
      return 0;
    case SDL_CONTROLLERDEVICEREMOVED:
      Forget(raw.cdevice.which);
      return 0;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const std::optional<PadButton> button = ButtonOf(raw.cbutton.button);
      if (!button) return 0;
      return seats_.Press(raw.cbutton.which, *button, raw.type == SDL_CONTROLLERBUTTONDOWN, screen);
    }
    case SDL_CONTROLLERAXISMOTION:
      if (raw.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        return seats_.Move(raw.caxis.which, PadAxis::X, raw.caxis.value, screen);
      }
      if (raw.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        return seats_.Move(raw.caxis.which, PadAxis::Y, raw.caxis.value, screen);
      }
      return 0;
    default:
      return 0;
  }
}

void SdlGamepads::Open(int deviceIndex) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A pad announced twice must not take a second slot.
  for (SDL_GameController* pad : open_) {
    if (pad != nullptr && IdOf(pad) == id) return;
  }
  for (SDL_GameController*& slot : open_) {
    if (slot != nullptr) continue;
    slot = SDL_GameControllerOpen(deviceIndex);
    // A failed open leaves the slot null, free for the next pad, and seats nothing.
    if (slot != nullptr) seats_.Attach(IdOf(slot));
    return;
  }
  // More pads than the game can keep: the extra one is not opened at all.
}

void SdlGamepads::Forget(SDL_JoystickID pad) {
  seats_.Detach(pad);
  for (SDL_GameController*& slot : open_) {
    // The id is read through the open controller, so the comparison has to come before the close.
    if (slot != nullptr && IdOf(slot) == pad) {
      SDL_GameControllerClose(slot);
      slot = nullptr;
    }
  }
}

void SdlGamepads::Close() {
  // The destructor calls this again after an explicit Close, possibly after SDL_Quit; the cleared
  // flag makes that second call do nothing.
  if (!started_) return;
  for (SDL_GameController*& slot : open_) {
    if (slot != nullptr) SDL_GameControllerClose(slot);
    slot = nullptr;
  }
  seats_ = PadSeats{};
  // pendingFirst_ may stay where it is, since an empty ring can start at any slot.
  pendingCount_ = 0;
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

}  // namespace kurpo

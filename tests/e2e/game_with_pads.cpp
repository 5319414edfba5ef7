// The game itself on the SDL platform, with virtual gamepads that a script plugs in and works line
// by line on standard input, while the game runs as it always does:
//   plug N                    attaches pad N (1 to 4)
//   unplug N                  detaches it
//   button N NAME 0|1         up, down, left, right, a or start
//   axis N x|y VALUE          the left stick, -32768 to 32767
#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/sdl/sdl_platform.h"
#include "shell/game_window.h"
#include "tests/virtual_pad.h"

namespace {

std::array<SDL_Joystick*, 5> pads{};

int Plug() {
  return kurpo::testing::AttachVirtualPad("scripted pad");
}

void Unplug(SDL_Joystick* pad) {
  const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  SDL_JoystickClose(pad);
}

int ButtonNamed(const char* name) {
  constexpr std::pair<const char*, int> kButtons[] = {{"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
                                                      {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
                                                      {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                                                      {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
                                                      {"a", SDL_CONTROLLER_BUTTON_A},
                                                      {"start", SDL_CONTROLLER_BUTTON_START}};
  for (const auto& [n, b] : kButtons) {
    if (std::strcmp(n, name) == 0) return b;
  }
  return -1;
}

int Script(void*) {
  char line[128];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    char verb[16] = "";
    char what[16] = "";
    int n = 0;
    int value = 0;
    const int got = std::sscanf(line, "%15s %d %15s %d", verb, &n, what, &value);
    if (got < 2 || n < 1 || n >= int(pads.size())) continue;
    SDL_Joystick*& pad = pads[size_t(n)];
    if (std::strcmp(verb, "plug") == 0 && pad == nullptr) {
      const int index = Plug();
      if (index >= 0) pad = SDL_JoystickOpen(index);
    } else if (std::strcmp(verb, "unplug") == 0 && pad != nullptr) {
      Unplug(pad);
      pad = nullptr;
    } else if (std::strcmp(verb, "button") == 0 && pad != nullptr && got == 4) {
      const int button = ButtonNamed(what);
      if (button >= 0) SDL_JoystickSetVirtualButton(pad, button, value != 0 ? 1 : 0);
    } else if (std::strcmp(verb, "axis") == 0 && pad != nullptr && got == 4) {
      const int axis =
          std::strcmp(what, "x") == 0 ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY;
      SDL_JoystickSetVirtualAxis(pad, axis, Sint16(value));
    }
    std::printf("done %s", line);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main() {
  std::unique_ptr<kurpo::Platform> platform = kurpo::CreateSdlPlatform();
  if (!platform) return 1;
  SDL_DetachThread(SDL_CreateThread(Script, "pad script", nullptr));
  kurpo::GameWindow game(*platform);
  game.Run();
  return 0;
}

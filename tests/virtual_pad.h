// A virtual game controller for tests: SDL's stand-in for a pad plugged in, with every axis and
// button a real one has.
#pragma once

#include <SDL.h>

namespace kurpo::testing {

// The new pad's device index, or -1 when SDL cannot attach one.
inline int AttachVirtualPad(const char* name) {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = name;
  return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace kurpo::testing

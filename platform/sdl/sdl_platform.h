// The platform on a real screen: SDL2 windows with software surfaces, the SDL timer.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace kurpo {

// Opens the display. When there is none that can show a window (SDL would otherwise fall back to
// an invisible driver and run unseen), prints one line to stderr and returns nullptr.
std::unique_ptr<Platform> CreateSdlPlatform();

}  // namespace kurpo

// SDL's complaint about the call that just failed, as a message may show it: the text often holds
// what came from outside (a driver's name, a display's), control bytes and all.
#pragma once

#include <SDL.h>

#include <string>

#include "base/quoted.h"

namespace kurpo {

inline std::string SdlError() {
  return Escaped(SDL_GetError(), kQuotedPathBytes);
}

}  // namespace kurpo

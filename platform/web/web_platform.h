// The platform in a web page: the two windows are two canvases of one page, the keyboard, clicks,
// gamepads and Web Audio come through Emscripten's html5 interface and the page's own script
// (web_page.js), and the program's nested waits run unchanged on Asyncify.
//
// With ?test&seed=N in the address the page is a test bench: the generator is seeded with N at
// every new game, as kurpo-trace --seed N does, and ticks come only when a test asks for them with
// window.kurpo.tick(n).
#pragma once

#include <memory>

#include "platform/platform.h"

namespace kurpo {

// The page's one platform; there is one per page, made once.
std::unique_ptr<Platform> CreateWebPlatform();

}  // namespace kurpo

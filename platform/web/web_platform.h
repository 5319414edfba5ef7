// The platform in a web page: the two windows are two canvases of one page, the keyboard, clicks,
// gamepads and Web Audio come through Emscripten's html5 interface and the page's own script
// (web_page.js), and the program's nested waits run unchanged on Asyncify.
//
// With ?test&seed=N in the address the page is a test bench: the generator is seeded with N at
// every new game, as kurpo-trace --seed N does, and ticks come only when a test asks for them with
// window.kurpo.tick(n). There &group=G starts every game at group G of the spawn script, as
// kurpo-trace --start-group G does.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"

namespace kurpo {

// The page's one platform; there is one per page, made once.
std::unique_ptr<Platform> CreateWebPlatform();

// The group of &group=G in a test page, as written there: 0 when it is missing or not a plain
// decimal number, and in the live page, which starts where the game always does.
int32_t PageStartGroup();

}  // namespace kurpo

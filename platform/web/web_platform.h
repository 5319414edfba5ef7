// The platform in a web page: the two windows are two canvases of one page, the keyboard, clicks,
// gamepads and Web Audio come through Emscripten's html5 interface and the page's own script
// (web_page.js), and the program's nested waits run unchanged on Asyncify.
//
// With ?test&seed=N in the address the page is a test bench: the generator is seeded with N at
// every new game, as kurpo-trace --seed N does, and ticks come only when a test asks for them with
// window.kurpo.tick(n). There &group=G starts every game at group G of the spawn script, as
// kurpo-trace --start-group G does. Both are read as kurpo-trace reads its options.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/platform.h"

namespace kurpo {

// What the page's address asks for.
struct PageSettings {
  bool testing = false;
  uint64_t seed = 1;  // kurpo-trace's, when the test page names none
  int32_t startGroup = 0;
};

// Reads the address; a group runs from 0 to the spawn script's last, which the game tells. A test
// page's setting that kurpo-trace would refuse is shown on the page, in one line that says why,
// and nothing is returned: no game starts.
std::optional<PageSettings> ReadPageSettings(int32_t lastGroup);

// The page's one platform; there is one per page, made once.
std::unique_ptr<Platform> CreateWebPlatform(const PageSettings& settings);

}  // namespace kurpo

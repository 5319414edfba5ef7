// The platform in a web page: the two windows are two canvases of one page, the keyboard, clicks,
// gamepads and Web Audio come through Emscripten's html5 interface and the page's own script
// (web_page.js), and the program's nested waits run unchanged on Asyncify.
//
// With ?test&seed=N in the address the page is a test bench: the generator is seeded with N at
// every new game, as kurpo-trace --seed N does, and ticks come only when a test asks for them with
// window.kurpo.tick(n). There &group=G starts every game at group G of the spawn script, as
// kurpo-trace --start-group G does. Both are read as kurpo-trace reads its options.
//
// Any page may ask for a game on two machines: ?host&relay=ws://HOST:PORT hosts one through that
// relay, in a room of its own or the one &room=CODE names, ?join=ws://HOST:PORT/room/CODE joins the
// game of that room. Both addresses are read as a link's are, wss:// taken as well, and anything
// else is refused in one line.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kurpo {

// A game on two machines, as the page's address asks for it.
enum class PageNet : uint8_t {
  None,  // a game on this machine alone
  Host,  // netAddress is the relay's, ws://HOST:PORT with no path: the host names the room
  Join,  // netAddress is the room's, ws://HOST:PORT/room/CODE
};

// What the page's address asks for.
struct PageSettings {
  bool testing = false;
  uint64_t seed = 1;  // kurpo-trace's, when the test page names none
  int32_t startGroup = 0;
  PageNet net = PageNet::None;
  std::string netAddress;           // as written, and taken by the page's links
  std::optional<std::string> room;  // a host's &room=, as written
};

// Reads the address; a group runs from 0 to the spawn script's last, which the game tells. A
// setting that is refused (for a test page's, one that kurpo-trace would refuse) is shown on the
// page, in one line that says why, and nothing is returned: no game starts.
std::optional<PageSettings> ReadPageSettings(int32_t lastGroup);

// Refuses a setting the program reads further, as ReadPageSettings refuses one: `why` says which
// and why, on the page in one line.
void RefusePageSetting(std::string_view why);

// The page's one platform; there is one per page, made once.
std::unique_ptr<Platform> CreateWebPlatform(const PageSettings& settings);

}  // namespace kurpo

// A test page's hold on the network link: window.kurpo.link, only under ?test, opens links
// through the page's platform as the game does, and sends, takes and closes them for the test.
#pragma once

#include <memory>
#include <string_view>

#include "platform/net_link.h"

namespace kurpo::web {

// Opens a link as the platform's OpenLink does; a connectMilliseconds of 0 takes the game's.
using TestLinkOpener = std::unique_ptr<NetLink> (*)(void* context, std::string_view url,
                                                    int connectMilliseconds);

// From now on the page's script may open links for a test through `open`.
void LetTestsOpenLinks(TestLinkOpener open, void* context);

}  // namespace kurpo::web

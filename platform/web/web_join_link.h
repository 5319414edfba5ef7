// The link a hosting page shows beside the game, for a friend to open and join its room.
#pragma once

#include <string_view>

namespace kurpo::web {

// Shows the page's own address asking to join the room at roomUrl (ws://HOST:PORT/room/CODE),
// until the first game starts.
void ShowJoinLink(std::string_view roomUrl);

}  // namespace kurpo::web
